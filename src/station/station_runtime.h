// The running station, independent of any front end: the program-wide objects
// (channel table, audio engine, keying; the waterfall, macros and station
// information plug in through StationHooks, filled by StationSubsystems), the start-up and shutdown order, the wake-up
// action, the key filter, the repeat timer, the command handler, the menus as data and the slider popups as data. Every
// front end (the Qt station, the CLI, tests) drives a station through this one path; the front end only renders and
// forwards input.
//
// Nothing here runs a nested loop or waits: each call does its work and returns,
// and whatever the front end must show is handed to the Host to do later.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "aids/aids_commands.h"
#include "common/menu_model.h"
#include "engine/station.h"
#include "platform/host.h"

namespace mt {

class SoundDevice;
class SettingsStore;
class SerialPorts;
class Clock;
class StationRuntime;

// The platform a station runs on. Every pointer is borrowed and must outlive the
// runtime. sound, settings and host are required; the others may be null.
struct StationPlatform {
    SoundDevice* sound = nullptr;
    SettingsStore* settings = nullptr;
    // Where InstallPath and ProgramName are recorded; null: the settings store.
    SettingsStore* machine_settings = nullptr;
    SerialPorts* serial = nullptr;  // null: no serial port can be opened
    Clock* clock = nullptr;         // null: no clock (the sample-rate measurement is unavailable)
    Host* host = nullptr;
    ChannelWindowFactory* windows = nullptr;  // null: channels without windows
    Waterfall* waterfall = nullptr;           // null: no spectrum display
    const ModemSet* modems = nullptr;         // this station's modems (AllModems() for every family); null: none
    std::string program_path;                 // the program file's full path ("" : nothing recorded)
};

// Settings group and names of the installation record.
inline constexpr const char* kInstallGroup = "Marrowtone";
inline constexpr const char* kInstallPathName = "InstallPath";
inline constexpr const char* kProgramNameName = "ProgramName";

// The subsystems beside the channel engine (the operating aids, the waterfall, the
// C&AT menu) join the runtime through these hooks; StationSubsystems
// (station/station_subsystems.h) fills them all. Each is optional: an empty hook
// does nothing (a build hook leaves its menu as the placeholder). They are all
// listed here so that start-up, shutdown, the menus and the commands have one
// place where a subsystem plugs in.
struct StationHooks {
    // Start-up, after the transceiver control, in this order.
    std::function<void(StationRuntime&)> WaterfallInit;
    std::function<void(StationRuntime&)> MacroLoad;
    std::function<void(StationRuntime&)> StnInfoLoad;
    // Shutdown, first of all, in this order.
    std::function<void(StationRuntime&)> MacroSave;
    std::function<void(StationRuntime&)> StnInfoSave;
    std::function<void(StationRuntime&)> WaterfallSave;
    // Menus: fill the Macros and the C&AT popup for the menu set.
    std::function<void(StationRuntime&, MenuSet, Menu*)> MacroBuildMenu;
    std::function<void(StationRuntime&, MenuSet, Menu*)> CatBuildMenu;
    // The Waterfall submenu's checks (zoom, speed, AVC) of the Tools menu.
    std::function<void(StationRuntime&, MenuItem*)> WaterfallBuildMenu;
    // Commands of those subsystems (the macros, the waterfall's zoom, speed, AVC and
    // popups, ...): return 1 when the command was handled.
    std::function<int(StationRuntime&, int command)> Command;
    // The repeat timer expired with this macro number (not -1).
    std::function<void(StationRuntime&, int macro)> MacroSend;
    // Initial values of the waterfall's threshold and range popups (dB); absent: 0.
    std::function<int(StationRuntime&, int open_command)> WaterfallPopupValue;
    // The threshold (WaterfallThresholdApply) or range (WaterfallRangeApply) popup applied a value.
    std::function<void(StationRuntime&, int apply_command, int value)> WaterfallSetPopupValue;
};

// Key codes the key filter understands (the values of the usual virtual-key set;
// a front end maps its own key codes to these).
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeyF1 = 0x70;
inline constexpr int kKeyF12 = 0x7B;

// Commands the runtime posts or handles itself.
inline constexpr int kCmdExit = CommandId(Command::Exit);
// The macro commands (edit MacroEdit + n, send MacroRun + n).
inline constexpr int kCmdEditMacroBase = kCmdMacroEditFirst;
inline constexpr int kCmdSendMacroBase = kCmdMacroRunFirst;
inline constexpr int kCmdSampleRate = CommandId(Command::SampleRate);
// Tools > Setup > Sound card: the input and output cards, chosen by name.
inline constexpr int kCmdSoundCard = CommandId(Command::SoundCard);
// Tools > Signal browser: every signal of the passband decoded, calls spotted.
inline constexpr int kCmdSignalBrowser = CommandId(Command::SignalBrowser);
// Settings of the chosen cards (group "Station"); "Device" names both at once.
inline constexpr const char* kSoundCardGroup = "Station";
inline constexpr const char* kInputDeviceName = "InputDevice";
inline constexpr const char* kOutputDeviceName = "OutputDevice";

// The transmit watchdog: the check interval, and how long the output may go
// without handing back a buffer before the over is ended.
inline constexpr int kTxWatchdogIntervalMs = 500;
inline constexpr int kTxStallMs = 2000;
inline constexpr const char* kTxWatchdogCaption = "Marrowtone - Transmit";

struct StationRuntimeImpl;

class StationRuntime {
  public:
    explicit StationRuntime(const StationPlatform& platform, StationHooks hooks = {});
    ~StationRuntime();
    StationRuntime(const StationRuntime&) = delete;
    StationRuntime& operator=(const StationRuntime&) = delete;

    // Start-up: empties the channel table, opens channel 0 as the active one,
    // initialises the audio engine, the transceiver control, the sine tables, the
    // waterfall, macros and station information, records the installation, asks for
    // a layout, opens the sound input and focuses the transmit pane. 1 on success, 0
    // if the first channel cannot be created (nothing else is started then).
    int Start();
    // Shutdown: refused (0) while the active channel transmits. Otherwise saves the
    // macros, station information, waterfall and transceiver settings, releases the
    // audio engine (which saves its settings and closes both directions) and the
    // transceiver control, frees every channel and returns 1. A runtime destroyed
    // without a normal close stops its devices and frees everything without saving.
    int Close();
    bool Started() const;
    bool Closed() const;

    // The device woke from sleep: a transmission ends at once, and the sound input
    // is closed (if open) and opened again.
    void Wakeup();
    // The key filter for one key-down. Any key cancels the repeat timer; ESC kills a
    // transmission and is consumed (true); F1..F12 send macro 1..12 (with ctrl: edit)
    // and still go on (false); other keys pass (false).
    bool KeyDown(int key, bool ctrl);
    // The repeat timer (the only timer) expired.
    void RepeatTimerFired();
    // Handles every pending sound-device event; returns how many. Starts and
    // stops the host's transmit watchdog as the output opens and closes.
    int PumpEvents();
    // Uses the sound cards of these names ("": the default) from now on, through
    // the device's choice (SoundDevice::Choose): the input is closed, the cards
    // picked, the choice remembered in the settings and the input opened again.
    // Refused (false, *error says why) during an over; false with the device's
    // message when a card is not there.
    bool ChooseSoundCards(const std::string& input, const std::string& output, std::string* error);
    // Waits until the sound device wakes the engine (or timeout_ms passes), then
    // pumps and runs the transmit watchdog: the loop of a front end without an
    // event loop of its own. Returns the events handled.
    int WaitAndPump(int timeout_ms);
    // The transmit watchdog, while the output runs: an over during which no
    // output buffer has come back for kTxStallMs, or one that has run longer than
    // the transceiver's time-out, is ended with PTT released and a message that
    // says why. Returns whether it ended one.
    bool TxWatchdog();

    // The command handler (StationCommand).
    int Command(int id);

    // Menu set and menu switching.
    MenuSet CurrentMenuSet() const;
    bool MenuSwitchingEnabled() const;
    void SetMenuSwitchingEnabled(bool on);
    // Remembers the set and asks the host to rebuild the menu bar, unless switching
    // is disabled.
    void SwitchMenuSet(MenuSet set);
    // The whole menu bar for the current set and state.
    MenuBarModel Menus();

    Station* station();
    SndModem* snd();
    TrxCtrl* trx();
    Host* host();
    SettingsStore* settings();
    Clock* clock();
    StationHooks& hooks();
    const StationPlatform& platform() const;

  private:
    std::unique_ptr<StationRuntimeImpl> impl_;
};

// The command handler: every menu item, tool button, key and popup arrives here.
// Returns 1 when the command was handled (also when it was refused), 0 when it is
// not a station command (the front end's default processing).
int StationCommand(StationRuntime& rt, int id);
// A dialog the host opened for a command (Host::OpenDialog) has ended: the
// sample-rate dialog reopens the sound input, the QSO dialog rebuilds the menus
// that show the call, the macro editor the Macros menu, the transceiver dialogs
// the C&AT menu.
void StationDialogEnded(StationRuntime& rt, int command);
// True for the commands the handler ignores while the active channel transmits.
bool StationCommandRefusedWhileTransmitting(int id);

// The menus as data, for the current state of rt.
Menu StationToolsMenu(StationRuntime& rt, MenuSet set);
Menu StationChannelsMenu(StationRuntime& rt, MenuSet set);
Menu StationModemMenu(StationRuntime& rt, MenuSet set);
Menu StationMacrosMenu(StationRuntime& rt, MenuSet set);
Menu StationCatMenu(StationRuntime& rt, MenuSet set);
ToolButtonModel StationToolButton(MenuSet set);
MenuBarModel StationMenuBar(StationRuntime& rt, MenuSet set);

// One slider popup as data. The front end shows the title, a slider with the value
// formatted by value_format, and (when has_check) a check box "Enabled"; it applies
// the result through StationApplySlider with apply_command, at every change of the
// value when live, else once when the popup closes.
struct SliderPopupParams {
    int open_command = 0;
    const char* title = "";
    const char* value_format = "";  // printf format with one %d
    bool has_check = false;
    bool checked = false;  // initial state of the check box
    int min = 0, max = 0;
    int line_step = 1, page_step = 1;
    bool full_height = false;  // true: the popup position's height; false: at most max_height
    int max_height = 180;
    int value = 0;  // initial value
    int apply_command = 0;
    bool live = false;
};

// The popup the command opens, filled from the state; 0 when the command opens none
// (or its subsystem is absent).
int StationSliderPopup(StationRuntime& rt, int open_command, SliderPopupParams* out);
// The popup's height for a placement height (the client height below the command bar,
// at most 220).
int SliderPopupHeight(const SliderPopupParams& params, int placement_height);
// Whether a command opens a slider popup, or is one of the popups' apply commands
// (those leave the focus and the popup alone).
bool IsSliderPopupOpen(int command);
bool IsSliderPopupApply(int command);
// Applies a popup's value and check box; 1 if the apply command is known.
int StationApplySlider(StationRuntime& rt, int apply_command, int value, bool checked);
// A value formatted with the popup's format ("%3d%%" -> " 50%").
std::string SliderPopupText(const SliderPopupParams& params, int value);

}  // namespace mt
