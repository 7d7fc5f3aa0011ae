// The running station: start-up and shutdown order, wake-up, key filter, repeat
// timer and the menu-set switch. Owns the channel table, the audio engine and the
// transceiver control; the subsystems plug in through StationHooks.
#include "station/station_runtime.h"

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/steady_clock.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// Without a serial-port provider no port can be opened (VOX keying still works).
class NoSerialPorts : public SerialPorts {
  public:
    std::unique_ptr<SerialLine> Open(int) override { return nullptr; }
    std::string DevicePath(int) const override { return ""; }
};

}  // namespace

// Stands between the core and the front end's host: forwards every call and keeps
// the menu set the audio engine and the transmit path switched to (the audio engine
// itself holds its switches back while a stand-alone burst suspends them).
class RuntimeHost : public Host {
  public:
    explicit RuntimeHost(StationRuntimeImpl* rt) : rt_(rt) {}
    void ErrorBox(const std::string& caption, const std::string& text) override;
    void StartRepeatTimer(int ms) override { Front()->StartRepeatTimer(ms); }
    void KillRepeatTimer() override { Front()->KillRepeatTimer(); }
    void PostCommand(int command) override { Front()->PostCommand(command); }
    void RebuildModemMenu() override { Front()->RebuildModemMenu(); }
    void RebuildChannelsMenu() override { Front()->RebuildChannelsMenu(); }
    void RebuildMacrosMenu() override { Front()->RebuildMacrosMenu(); }
    void SwitchMenus(MenuSet set) override;
    void RedrawWaterfallMarks() override { Front()->RedrawWaterfallMarks(); }
    void LayoutWindow() override { Front()->LayoutWindow(); }
    void FocusTxPane(Channel* ch) override { Front()->FocusTxPane(ch); }
    void ModeIdentified(int mode, int submode, int frequency) override {
        Front()->ModeIdentified(mode, submode, frequency);
    }
    void RebuildCatMenu() override { Front()->RebuildCatMenu(); }
    void OpenSliderPopup(int command) override { Front()->OpenSliderPopup(command); }
    void CloseSliderPopup() override { Front()->CloseSliderPopup(); }
    void OpenDialog(int command) override { Front()->OpenDialog(command); }
    void RequestClose() override { Front()->RequestClose(); }
    void SetMenuSwitchingEnabled(bool on) override;
    void StartTxWatchdog(int ms) override { Front()->StartTxWatchdog(ms); }
    void StopTxWatchdog() override { Front()->StopTxWatchdog(); }

  private:
    Host* Front();
    StationRuntimeImpl* rt_;
};

struct StationRuntimeImpl {
    StationPlatform platform;
    StationHooks hooks;
    NullHost null_host;
    NoSerialPorts no_ports;
    RuntimeHost relay{this};
    Station station;
    SndModem snd;
    TrxCtrl trx;
    MenuSet set = MenuSet::Receive;
    bool started = false, closed = false, released = false;
    // The transmit watchdog: running while the output is open.
    SteadyClock steady;  // when the platform gives no clock
    bool watching = false;
    uint32_t watch_start_ms = 0;  // the output opened
    uint32_t watch_done = 0;      // OutputBuffersDone when last seen moving
    uint32_t watch_moved_ms = 0;  // and when
    Clock* Now() { return platform.clock ? platform.clock : &steady; }
};

Host* RuntimeHost::Front() { return rt_->platform.host ? rt_->platform.host : &rt_->null_host; }

void RuntimeHost::ErrorBox(const std::string& caption, const std::string& text) { Front()->ErrorBox(caption, text); }

void RuntimeHost::SwitchMenus(MenuSet set) {
    // The audio engine itself holds back its switches while a stand-alone burst
    // suspends them (and lifts the suspension when the input reopens).
    rt_->set = set;
    Front()->SwitchMenus(set);
}

void RuntimeHost::SetMenuSwitchingEnabled(bool on) { rt_->snd.MenuSwitchSuspended = on ? 0 : 1; }

namespace {

// The program file's full path split at its last '/': the folder before it, the
// file name after it. Nothing is recorded without a '/' or when the only one is the
// first character (a program in the root has no folder to name).
void RecordInstallation(StationRuntimeImpl& s) {
    const std::string& path = s.platform.program_path;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    SettingsStore* store = s.platform.machine_settings ? s.platform.machine_settings : s.platform.settings;
    if (!store) return;
    store->SetString(kInstallGroup, kInstallPathName, path.substr(0, slash));
    store->SetString(kInstallGroup, kProgramNameName, path.substr(slash + 1));
    // The machine-wide record is written at every start; the user's settings only
    // at a normal close, with everything else.
    if (s.platform.machine_settings) s.platform.machine_settings->Save();
}

// The watchdog runs while the output is open (the rate measurement's silence
// aside): started when it opens, stopped when it closes.
void UpdateWatchdog(StationRuntimeImpl& s) {
    const bool out = s.snd.OutputDevice && !s.snd.Measuring && !s.released;
    if (out == s.watching) return;
    s.watching = out;
    if (out) {
        s.watch_start_ms = s.watch_moved_ms = s.Now()->NowMs();
        s.watch_done = s.snd.OutputBuffersDone;
        s.relay.StartTxWatchdog(kTxWatchdogIntervalMs);
    } else {
        s.relay.StopTxWatchdog();
    }
}

void Run(const std::function<void(StationRuntime&)>& hook, StationRuntime& rt) {
    if (hook) hook(rt);
}

// Releases what Start built, in the shutdown order. Settings are saved only when save.
void Release(StationRuntimeImpl& s, StationRuntime& rt, bool save) {
    if (s.released) return;
    s.released = true;
    if (save) {
        Run(s.hooks.MacroSave, rt);
        Run(s.hooks.StnInfoSave, rt);
        Run(s.hooks.WaterfallSave, rt);
        TrxCtrlSave(&s.trx);
    }
    if (!save) s.snd.Settings = nullptr;  // not a normal close: nothing is written
    SndRelease(&s.snd);
    TrxSetPtt(&s.trx, 0);  // whatever keyed it, the transmitter is released with the station
    if (s.watching) s.relay.StopTxWatchdog();
    s.watching = false;
    TrxCtrlRelease(&s.trx);
    StationFreeAll(&s.station);
}

}  // namespace

StationRuntime::StationRuntime(const StationPlatform& platform, StationHooks hooks)
    : impl_(std::make_unique<StationRuntimeImpl>()) {
    impl_->platform = platform;
    impl_->hooks = std::move(hooks);
    Station& st = impl_->station;
    st.host = &impl_->relay;
    st.windows = platform.windows;
    st.waterfall = platform.waterfall;
    st.Modems = platform.modems;
    st.Snd = &impl_->snd;
    st.Trx = &impl_->trx;
}

StationRuntime::~StationRuntime() {
    StationRuntimeImpl& s = *impl_;
    if (!s.started || s.released) return;
    // Destroyed without a normal close (a transmission was running, or the front
    // end ended without closing): stop the devices and free everything, unsaved.
    SndAbortOutput(&s.snd);
    TrxSetPtt(&s.trx, 0);
    SndCloseInput(&s.snd, 1);
    Release(s, *this, false);
}

int StationRuntime::Start() {
    StationRuntimeImpl& s = *impl_;
    if (s.started) return 0;
    s.started = true;
    Station& st = s.station;
    for (Channel*& c : st.Channels) c = nullptr;
    st.Active = -1;
    s.set = MenuSet::Receive;
    s.snd.MenuSwitchSuspended = 0;
    if (!StationOpenFirstChannel(&st)) {
        s.released = true;  // nothing else was started
        return 0;
    }
    SndInit(&s.snd, &s.relay, &st, kMaxChannels, s.platform.waterfall, s.platform.sound, s.platform.settings);
    s.snd.MeasureClock = s.Now();  // the sample-rate measurement times the card's buffers
    TrxCtrlInit(&s.trx, s.platform.serial ? s.platform.serial : &s.no_ports, &s.relay, s.platform.settings);
    sine_table_build();
    quarter_table_build();
    Run(s.hooks.WaterfallInit, *this);
    Run(s.hooks.MacroLoad, *this);
    Run(s.hooks.StnInfoLoad, *this);
    RecordInstallation(s);
    s.relay.LayoutWindow();
    SndOpenInput(&s.snd);
    s.relay.FocusTxPane(st.ActiveChannel());
    return 1;
}

int StationRuntime::Close() {
    StationRuntimeImpl& s = *impl_;
    if (!s.started || s.released) return 0;
    if (ChannelIsTransmitting(s.station.ActiveChannel())) return 0;
    Release(s, *this, true);
    s.closed = true;
    return 1;
}

bool StationRuntime::Started() const { return impl_->started && !impl_->released; }
bool StationRuntime::Closed() const { return impl_->closed; }

void StationRuntime::Wakeup() {
    StationRuntimeImpl& s = *impl_;
    if (!Started()) return;
    Channel* ch = s.station.ActiveChannel();
    if (ChannelIsTransmitting(ch) || s.snd.OutputDevice)
        SndAbortOutput(&s.snd);
    else
        SndCloseInput(&s.snd, 0);
    TrxSetPtt(&s.trx, 0);
    SndOpenInput(&s.snd);
    UpdateWatchdog(s);
}

bool StationRuntime::KeyDown(int key, bool ctrl) {
    StationRuntimeImpl& s = *impl_;
    SndCancelRepeatTimer(&s.snd);
    if (key == kKeyEscape) {
        StationCommand(*this, kCmdTxKill);
        return true;
    }
    if (key >= kKeyF1 && key <= kKeyF12) {
        s.relay.PostCommand((ctrl ? kCmdEditMacroBase : kCmdSendMacroBase) + (key - kKeyF1));
        return false;
    }
    return false;
}

void StationRuntime::RepeatTimerFired() {
    StationRuntimeImpl& s = *impl_;
    int macro = s.snd.RepeatMacro;
    SndCancelRepeatTimer(&s.snd);
    if (macro != -1 && s.hooks.MacroSend) s.hooks.MacroSend(*this, macro);
}

int StationRuntime::PumpEvents() {
    StationRuntimeImpl& s = *impl_;
    const int n = SndPumpEvents(&s.snd);
    UpdateWatchdog(s);
    return n;
}

bool StationRuntime::ChooseSoundCards(const std::string& input, const std::string& output, std::string* error) {
    StationRuntimeImpl& s = *impl_;
    if (!Started() || !s.platform.sound) return false;
    if (ChannelIsTransmitting(s.station.ActiveChannel()) || s.snd.OutputDevice) {
        if (error) *error = "The sound card cannot be changed during an over.";
        return false;
    }
    SndCloseInput(&s.snd, 1);
    std::string why;
    const bool ok = s.platform.sound->Choose(input, output, &why);
    if (error) *error = why;
    if (s.platform.settings) {
        s.platform.settings->SetString(kSoundCardGroup, kInputDeviceName, input);
        s.platform.settings->SetString(kSoundCardGroup, kOutputDeviceName, output);
    }
    // A card that is not there has said so once; its input is not tried as well.
    if (s.platform.sound->HasInput()) SndOpenInput(&s.snd);
    return ok;
}

int StationRuntime::WaitAndPump(int timeout_ms) {
    if (!Started()) return 0;
    impl_->snd.Events.Wait(timeout_ms);
    const int n = PumpEvents();
    TxWatchdog();
    return n;
}

bool StationRuntime::TxWatchdog() {
    StationRuntimeImpl& s = *impl_;
    if (!Started()) return false;
    UpdateWatchdog(s);
    if (!s.watching) return false;
    const uint32_t now = s.Now()->NowMs();
    if (s.snd.OutputBuffersDone != s.watch_done) {
        s.watch_done = s.snd.OutputBuffersDone;
        s.watch_moved_ms = now;
    }
    std::string why;
    const Channel* ch = s.station.ActiveChannel();
    const int limit = s.trx.TxTimeoutMinutes;
    std::string device = s.platform.sound ? s.platform.sound->Name(SoundDirection::Output) : "";
    device = device.empty() ? "" : " \"" + device + "\"";
    if (now - s.watch_moved_ms >= uint32_t(kTxStallMs)) {
        why = "The sound output" + device + " played nothing for " + std::to_string(kTxStallMs / 1000) +
              " seconds.\r\nThe over was ended and PTT released.";
    } else if (limit > 0 && ChannelIsTransmitting(ch) && now - s.watch_start_ms >= uint32_t(limit) * 60000u) {
        why = "The over ran longer than the transmit time-out of " + std::to_string(limit) +
              (limit == 1 ? " minute" : " minutes") + ".\r\nIt was ended and PTT released.";
    } else {
        return false;
    }
    SndAbortOutput(&s.snd);
    TrxSetPtt(&s.trx, 0);
    if (!s.snd.InputDevice) SndOpenInput(&s.snd);
    UpdateWatchdog(s);
    s.relay.ErrorBox(kTxWatchdogCaption, why);
    return true;
}

int StationRuntime::Command(int id) {
    const int r = StationCommand(*this, id);
    if (Started()) UpdateWatchdog(*impl_);
    return r;
}

MenuSet StationRuntime::CurrentMenuSet() const { return impl_->set; }
bool StationRuntime::MenuSwitchingEnabled() const { return !impl_->snd.MenuSwitchSuspended; }
void StationRuntime::SetMenuSwitchingEnabled(bool on) { impl_->snd.MenuSwitchSuspended = on ? 0 : 1; }

void StationRuntime::SwitchMenuSet(MenuSet set) {
    if (impl_->snd.MenuSwitchSuspended) return;
    impl_->set = set;
    if (impl_->platform.host) impl_->platform.host->SwitchMenus(set);
}

MenuBarModel StationRuntime::Menus() { return StationMenuBar(*this, impl_->set); }

Station* StationRuntime::station() { return &impl_->station; }
SndModem* StationRuntime::snd() { return &impl_->snd; }
TrxCtrl* StationRuntime::trx() { return &impl_->trx; }
Host* StationRuntime::host() { return &impl_->relay; }
SettingsStore* StationRuntime::settings() { return impl_->platform.settings; }
Clock* StationRuntime::clock() { return impl_->platform.clock; }
StationHooks& StationRuntime::hooks() { return impl_->hooks; }
const StationPlatform& StationRuntime::platform() const { return impl_->platform; }

}  // namespace mt
