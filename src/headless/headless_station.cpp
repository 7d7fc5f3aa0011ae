#include "headless/headless_station.h"

#include <algorithm>
#include <cstdio>

#include "aids/autosend.h"
#include "aids/data_folder.h"
#include "audio/snd_modem.h"
#include "modems/cw/cw.h"
#include "modems/registry.h"
#include "platform/backends/eventfd_wake.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/memory_sound.h"
#include "platform/backends/posix_aids_files.h"
#include "platform/memory/memory_windows.h"
#include "station/station_runtime.h"
#include "station/station_subsystems.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// Silence appended to received audio so that filters and decoders deliver the
// last characters of a file that ends right after the signal. The slowest are
// the 31.25-baud OLIVIA submodes, which print about eight seconds after a
// character was sent.
constexpr int kTrailingSilence = 8000 * 12;

// The machine's files, with the data folder a headless run was given in place of
// the environment's.
class HeadlessFiles : public PosixAidsFiles {
  public:
    explicit HeadlessFiles(std::string folder) : folder_(std::move(folder)) {}
    std::string GetEnv(const std::string& name) override {
        if (name == kDataFolderEnv && !folder_.empty()) return folder_;
        return PosixAidsFiles::GetEnv(name);
    }

  private:
    std::string folder_;
};

}  // namespace

void StderrHost::ErrorBox(const std::string& caption, const std::string& text) {
    std::string line = text;
    for (auto& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
}

const ModemSet& HeadlessModems() { return AllModems(); }

struct HeadlessStationImpl {
    explicit HeadlessStationImpl(const HeadlessOptions& o)
        : options(o), host(o.host ? o.host : &stderr_host),
          files(o.data_folder == kHeadlessDataFromEnvironment ? "" : o.data_folder), subsystems(Subsystems()),
          runtime(Platform(), subsystems.Hooks()), station(*runtime.station()), snd(*runtime.snd()) {}

    SubsystemPlatform Subsystems() {
        SubsystemPlatform p;
        if (!options.data_folder.empty()) p.files = &files;
        return p;  // no logger to start
    }

    // The in-memory parts above the runtime, which the runtime borrows.
    StationPlatform Platform() {
        StationPlatform p;
        p.sound = &device;
        p.settings = &settings;
        p.host = host;
        p.windows = &windows;
        p.modems = &HeadlessModems();
        return p;
    }

    HeadlessOptions options;
    StderrHost stderr_host;
    Host* host = nullptr;
    MemorySettingsStore settings;
    MemorySoundDevice device;
    EventFdWake wake;  // the engine's wake-up, as in every front end
    MemoryWindows windows{nullptr};
    HeadlessFiles files;
    StationSubsystems subsystems;
    StationRuntime runtime;
    Station& station;
    SndModem& snd;
    // Every channel's received and echoed traffic, as handed to its log.
    std::vector<LogEntry> traffic[kMaxChannels];

    void Attach(Channel* ch) {
        if (ch && options.keep_traffic) ch->Log.Sink = &traffic[ch->Index];
    }
};

HeadlessStation::HeadlessStation(const HeadlessOptions& options)
    : impl_(std::make_unique<HeadlessStationImpl>(options)) {
    HeadlessStationImpl& s = *impl_;

    // Settings as a fresh station would have them, with the command line's choices.
    // The sample-rate settings are taken only as a complete set of five values.
    const bool at11025 = options.device_rate == 11025;
    s.settings.SetDword("SampleRate", "SampleRate", uint32_t(options.device_rate));
    s.settings.SetDword("SampleRate", "PPM8000RX", uint32_t(at11025 ? 0 : options.rx_ppm));
    s.settings.SetDword("SampleRate", "PPM8000TX", uint32_t(at11025 ? 0 : options.tx_ppm));
    s.settings.SetDword("SampleRate", "PPM11025RX", uint32_t(at11025 ? options.rx_ppm : 0));
    s.settings.SetDword("SampleRate", "PPM11025TX", uint32_t(at11025 ? options.tx_ppm : 0));
    s.settings.SetDword("TrxCtrl", "TxDelay", uint32_t(options.tx_delay_ms));
    s.settings.SetDword("TrxCtrl", "TxTail", uint32_t(options.tx_tail_ms));
    if (options.autosend) s.settings.SetDword(kProgramGroup, kAutoSendSetting, 1);

    s.snd.Events.SetWake(&s.wake);
    s.runtime.Start();
    if (options.volume_percent > 0) SndSetVolumePercent(&s.snd, options.volume_percent);
    s.Attach(s.station.ActiveChannel());
    SndPumpEvents(&s.snd);
}

HeadlessStation::~HeadlessStation() {
    // A normal close; one refused during an over is done unsaved by the runtime.
    impl_->runtime.Close();
}

StationRuntime* HeadlessStation::runtime() { return &impl_->runtime; }
StationSubsystems* HeadlessStation::subsystems() { return &impl_->subsystems; }
Aids* HeadlessStation::aids() { return impl_->subsystems.aids(); }
WaterfallDisplay* HeadlessStation::waterfall() { return impl_->subsystems.waterfall(); }
Station* HeadlessStation::station() { return &impl_->station; }
SndModem* HeadlessStation::snd() { return &impl_->snd; }
TrxCtrl* HeadlessStation::trx() { return impl_->runtime.trx(); }
Channel* HeadlessStation::Active() { return impl_->station.ActiveChannel(); }
Channel* HeadlessStation::ChannelAt(int n) { return n >= 0 && n < kMaxChannels ? impl_->station.Channels[n] : nullptr; }

Channel* HeadlessStation::NewChannel() {
    HeadlessStationImpl& s = *impl_;
    Channel* before = Active();
    StationCommand(s.runtime, CommandId(Command::NewChannel));
    if (Active() == before) return nullptr;
    s.Attach(Active());
    return Active();
}

int HeadlessStation::Command(int id) { return StationCommand(impl_->runtime, id); }

void HeadlessStation::SetMode(Channel* ch, int mode, int submode) {
    if (!ch || ChannelIsTransmitting(ch)) return;  // refused during an over, as by the menus
    StationRuntime& rt = impl_->runtime;
    const bool active = ch == Active();
    bool changed = false;
    if (ch->Mode != mode) {
        if (active && mode >= 0 && mode <= kModeCommandLast - kModeCommandBase)
            StationCommand(rt, kModeCommandBase + mode);
        else
            ChannelSelectMode(ch, mode);
        changed = true;
    }
    if (ch->Submode != submode) {
        // Numbers no menu gives (0 for the default, foreign ones) are set on the
        // channel directly, with the same refusal and refresh.
        if (active && IsSubmodeCommand(submode))
            StationCommand(rt, submode);
        else
            ChannelSelectSubmode(ch, submode);
        changed = true;
    }
    // The same mode again builds the modem anew (with the channel's current settings).
    if (!changed) ChannelSetMode(ch);
}

namespace {

// Runs the engine until the active channel is back in receive, or kills the
// transmission once max_samples have been played.
bool RunTransmission(HeadlessStationImpl& s, size_t start, std::vector<int16_t>* played, double max_seconds) {
    Channel* ch = s.station.ActiveChannel();
    size_t limit = start + size_t(max_seconds * s.options.device_rate);
    bool killed = false;
    while (ChannelIsTransmitting(ch)) {
        if (SndPumpEvents(&s.snd) == 0) break;  // nothing moves any more
        if (!killed && s.device.Output().size() >= limit) {
            StationCommand(s.runtime, kCmdTxKill);
            killed = true;
        }
    }
    SndPumpEvents(&s.snd);
    // The over is handed out and the device's record emptied: a station that
    // transmits over after over (the simulated band's) must not keep them all.
    std::vector<int16_t> out = s.device.TakeOutput();
    played->assign(out.begin() + long(std::min(start, out.size())), out.end());
    return !killed && !ChannelIsTransmitting(ch);
}

}  // namespace

bool HeadlessStation::Transmit(const std::u16string& text, std::vector<int16_t>* played, double max_seconds) {
    played->clear();
    return Transmit(
        text,
        [played](const int16_t* samples, size_t n) {
            played->insert(played->end(), samples, samples + n);
            return true;
        },
        max_seconds);
}

bool HeadlessStation::Transmit(const std::u16string& text, const SampleSinkFn& sink, double max_seconds) {
    HeadlessStationImpl& s = *impl_;
    Channel* ch = Active();
    if (!ch) return false;
    ChannelQueueTx(ch, text + RxMark);
    // Send already queues the first buffers: what was played before is not this over's.
    s.device.TakeOutput();
    StationCommand(s.runtime, kCmdSend);
    const size_t limit = size_t(max_seconds * s.options.device_rate);
    size_t played = 0;
    bool killed = false, taken = true;
    // What the device has played so far goes to the sink and is forgotten.
    auto drain = [&] {
        const std::vector<int16_t> out = s.device.TakeOutput();
        played += out.size();
        if (taken && !out.empty()) taken = sink(out.data(), out.size());
    };
    while (ChannelIsTransmitting(ch)) {
        if (SndPumpEvents(&s.snd) == 0) break;  // nothing moves any more
        drain();
        if (!killed && (played >= limit || !taken)) {
            StationCommand(s.runtime, kCmdTxKill);
            killed = true;
        }
    }
    SndPumpEvents(&s.snd);
    drain();
    return taken && !killed && !ChannelIsTransmitting(ch);
}

bool HeadlessStation::Tune(double seconds, std::vector<int16_t>* played) {
    HeadlessStationImpl& s = *impl_;
    Channel* ch = Active();
    if (!ch) return false;
    size_t start = s.device.Output().size();
    StationCommand(s.runtime, kCmdTune);
    size_t target = start + size_t(seconds * s.options.device_rate);
    while (ChannelIsTransmitting(ch) && s.device.Output().size() < target)
        if (SndPumpEvents(&s.snd) == 0) break;
    StationCommand(s.runtime, kCmdTxStop);
    return RunTransmission(s, start, played, 60);
}

void HeadlessStation::Receive(const std::vector<int16_t>& samples, const std::function<void()>& after_block,
                              bool flush) {
    HeadlessStationImpl& s = *impl_;
    std::vector<int16_t> input = samples;
    if (flush) input.resize(input.size() + kTrailingSilence, 0);
    // The input restarts on the new samples, as a sound card would deliver them.
    SndCloseInput(&s.snd, 1);
    s.device.SetInput(std::move(input));
    SndOpenInput(&s.snd);
    SoundEvent e;
    while (s.snd.Events.Pop(e)) {
        SndHandleEvent(&s.snd, e);
        if (after_block && e.dir == SoundDirection::Input && e.kind == SoundEvent::BufferDone) after_block();
    }
}

void HeadlessStation::ReceiveStream(const std::function<size_t(int16_t* dst, size_t n)>& source,
                                    const std::function<void()>& after_block, bool flush) {
    HeadlessStationImpl& s = *impl_;
    size_t silence = flush ? kTrailingSilence : 0;
    bool source_done = false;
    SndCloseInput(&s.snd, 1);
    s.device.SetInput({});
    s.device.SetInputPull([&](int16_t* dst, size_t n) -> size_t {
        if (!source_done) {
            if (size_t got = source(dst, n)) return got;
            source_done = true;
        }
        size_t take = std::min(n, silence);
        std::fill(dst, dst + take, int16_t{0});
        silence -= take;
        return take;
    });
    SndOpenInput(&s.snd);
    SoundEvent e;
    while (s.snd.Events.Pop(e)) {
        SndHandleEvent(&s.snd, e);
        if (after_block && e.dir == SoundDirection::Input && e.kind == SoundEvent::BufferDone) after_block();
    }
    s.device.SetInputPull({});
}

const std::vector<LogEntry>& HeadlessStation::Traffic(int n) {
    static const std::vector<LogEntry> none;
    return n >= 0 && n < kMaxChannels ? impl_->traffic[n] : none;
}

std::u16string HeadlessStation::ReceivedText(int n) {
    std::u16string out;
    bool after_cr = false;
    for (const LogEntry& e : Traffic(n)) {
        if (e.direction != 0) continue;
        AppendReceived(&out, e.text, &after_cr);
    }
    return out;
}

void AppendReceived(std::u16string* out, const std::u16string& text, bool* after_cr) {
    if (text == u"\r") {
        out->push_back(u'\n');
        *after_cr = true;
        return;
    }
    bool was_cr = *after_cr;
    *after_cr = false;
    if (text == u"\n") {
        if (!was_cr) out->push_back(u'\n');
    } else if (text == u"<BS>") {
        if (!out->empty()) out->pop_back();
    } else if (text.size() == 1) {
        out->push_back(text[0]);  // printable characters and TAB
    }
    // Other control characters arrive by name and are not shown.
}

std::u16string HeadlessStation::RxText(int n) {
    Channel* ch = ChannelAt(n);
    if (!ch || !ch->RxWindow) return {};
    std::u16string t = ch->RxWindow->Text(), out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') continue;
        out.push_back(t[i]);
    }
    return out;
}

}  // namespace mt
