#include "ui/station_app.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/snd_modem.h"
#include "band/clocked_sound.h"
#include "band/recording_source.h"
#include "band/simulated_band.h"
#include "common/mode_features.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "platform/backends/ini_settings.h"
#include "platform/backends/portaudio_sound.h"
#include "platform/backends/termios_serial.h"
#include "platform/steady_clock.h"
#include "station/station_runtime.h"
#include "station_view/channel_memory.h"
#include "ui/dialog_host.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/main_window.h"
#include "ui/rig_glue.h"
#include "ui/single_instance.h"
#include "ui/station_assembly.h"
#include "ui/station_settings.h"
#include "ui/station_skimmer.h"
#include "ui/status_line.h"
#include "ui/window_fit.h"
#include "waterfall/waterfall_menu.h"

namespace mt::ui {

namespace {

constexpr const char* kStationGroup = "Station";

// The window's place and size as last closed (invalid when never saved).
QRect SavedWindowRect(const IniSettingsStore& s) {
    const auto x = s.GetDword(kStationGroup, "WindowX"), y = s.GetDword(kStationGroup, "WindowY");
    const auto w = s.GetDword(kStationGroup, "WindowWidth"), h = s.GetDword(kStationGroup, "WindowHeight");
    if (!x || !y || !w || !h || *w > 16384 || *h > 16384) return {};
    // Stored as 32-bit words: a place left of or above the first screen is negative.
    return QRect(int(int32_t(*x)), int(int32_t(*y)), int(*w), int(*h));
}

void SaveWindowRect(IniSettingsStore* s, const QRect& r) {
    s->SetDword(kStationGroup, "WindowX", uint32_t(int32_t(r.x())));
    s->SetDword(kStationGroup, "WindowY", uint32_t(int32_t(r.y())));
    s->SetDword(kStationGroup, "WindowWidth", uint32_t(r.width()));
    s->SetDword(kStationGroup, "WindowHeight", uint32_t(r.height()));
}

void Line(const std::string& s) { std::fprintf(stderr, "marrowtone: %s\n", s.c_str()); }

// Creates each missing level in turn: for "/a/b" it makes "/a" and then "/a/b". Starting at 1
// skips the leading slash. A level that already exists counts as success, an empty path as
// failure.
bool MakeFolder(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    // Two names A and B give "A", "B" with the quotes; an empty list gives the word none.
    return out.empty() ? "none" : out;
}

// The same settings folder however it was written ("dir", "./dir/", an absolute path).
QString InstanceKey(const std::string& folder) {
    // Both the probe and the listening instance must build their key here, or they would use
    // different server names and miss each other.
    return QDir::cleanPath(QFileInfo(QString::fromStdString(folder)).absoluteFilePath());
}

// Drives a clocked device from the wall clock: real time, or `speed` times faster.
class DeviceClock : public QObject {
  public:
    // recording (may be null): the file played, whose reading may stop early.
    DeviceClock(ClockedSoundDevice* device, MainWindow* window, double speed, const RecordingSource* recording,
                QObject* parent)
        : QObject(parent), device_(device), window_(window), speed_(speed), recording_(recording) {
        elapsed_.start();
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        // A card hands back a buffer a quarter of a second; ticking every 40 ms keeps the
        // simulated card's buffers on time within that without waking the program needlessly.
        timer_.start(40);
    }

  private:
    void Tick() {
        const int rate = device_->Rate() ? device_->Rate() : 8000;
        const auto due = int64_t(double(elapsed_.nsecsElapsed()) * 1e-9 * rate * speed_);
        if (due > advanced_) {
            device_->Advance(int(std::min<int64_t>(due - advanced_, 1 << 20)));
            advanced_ = due;  // what completed wakes the engine, as a card does
        }
        if (device_->InputEnded() && !ended_) {
            ended_ = true;
            Line("the recording has ended; the station goes on without input");
            const std::string why = recording_ ? recording_->StopReason() : "";
            if (!why.empty()) {
                Line(why);
                window_->ErrorBox(kSndErrorCaption, why);
            }
            // In the window too, without a box to dismiss: the waterfall stops moving.
            if (StatusLine* status = window_->statusLine())
                status->SetNote(why.empty() ? QCoreApplication::translate("marrowtone", "Recording ended")
                                            : QCoreApplication::translate("marrowtone", "Recording stopped early"));
        }
    }

    ClockedSoundDevice* device_;
    MainWindow* window_;
    double speed_;
    const RecordingSource* recording_;
    QElapsedTimer elapsed_;
    QTimer timer_;
    int64_t advanced_ = 0;
    bool ended_ = false;
};

// Saves the window, with a menu of the bar open if asked, as it is on screen.
void SaveScreenshot(MainWindow& window, const StationOptions& o) {
    if (o.screenshot_command) window.RunCommand(o.screenshot_command);
    QMenu* open = nullptr;
    if (!o.screenshot_menu.empty())
        for (QAction* a : window.menus()->bar()->actions())
            if (a->menu() && a->text().remove('&') == QString::fromStdString(o.screenshot_menu).remove('&')) {
                window.menus()->bar()->setActiveAction(a);
                open = a->menu();
            }
    // The delay lets the event loop carry out and paint the command and the menu before the screen
    // is grabbed.
    QTimer::singleShot(600, &window, [&window, open, o] {
        QRect area = window.frameGeometry();
        // A menu is a window of its own and can reach beyond the main window's frame, so the area
        // grows to hold both.
        if (open && open->isVisible()) area = area.united(open->geometry());
        QPixmap shot;
        if (QScreen* screen = window.screen())
            shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        // Without a real screen (offscreen), the window alone.
        if (shot.isNull() || shot.width() < 10) shot = window.grab();
        if (!shot.save(QString::fromStdString(o.screenshot))) Line("cannot write " + o.screenshot);
        QApplication::exit(0);
    });
}

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, the terminal closed) end the
// station as a close would, with its settings saved: a running transmission is
// killed first (PTT drops), since a close is refused while it runs. The handler only writes a byte; the event loop does
// the rest.
int g_signal_pipe[2] = {-1, -1};

void OnTerminate(int) {
    char c = 1;
    // Calling write is allowed in a signal handler, whereas Qt calls and most library functions
    // are not. The result is ignored because nothing could be done about it here.
    ssize_t r = write(g_signal_pipe[1], &c, 1);
    (void)r;
}

void CatchTerminate(MainWindow* window, StationRuntime* rt) {
    if (pipe(g_signal_pipe) != 0) return;
    auto* n = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(n, &QSocketNotifier::activated, window, [window, rt] {
        char c;
        ssize_t r = read(g_signal_pipe[0], &c, 1);
        (void)r;
        if (rt->Started()) rt->Command(kCmdTxKill);
        window->PumpAudio();
        // Still refused (an ATS3 end of data still to play): the runtime, destroyed
        // without a close, stops the output and releases PTT.
        if (!window->close()) QApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

void OpenBandChannels(StationRuntime& rt, const std::vector<BandStation>& stations) {
    for (size_t i = 1; i < stations.size() && i < size_t(kMaxChannels); ++i) {
        if (!rt.Command(CommandId(Command::NewChannel))) break;
        Channel* ch = rt.station()->ActiveChannel();
        if (!ch || ch->Index == 0) break;
        ch->RxFreq = ch->TxFreq = stations[i].freq_hz * 16;
        rt.Command(kModeCommandBase + stations[i].mode);
        if (stations[i].submode) rt.Command(stations[i].submode);
    }
    // Squelch on where the receiver has one, as on a busy band: text, not noise.
    for (int i = kMaxChannels - 1; i >= 0; --i) {
        Channel* ch = rt.station()->Channels[i];
        if (!ch) continue;
        rt.Command(kCmdActivateChannel + i);
        if (!ch->SquelchOn && ModeHasSquelch(ch->Mode)) rt.Command(CommandId(Command::SquelchToggle));
    }
}

int RunStation(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    StationOptions o;
    std::string error;
    if (!ParseStationOptions(args, &o, &error)) {
        Line(error);
        std::fputs(kStationUsage, stderr);
        return 2;
    }
    if (o.help) {
        std::fputs(kStationUsage, stdout);
        return 0;
    }
    if (o.version) {
        std::printf("marrowtone %s\n", MT_VERSION);
        return 0;
    }
    if (o.list_devices) {
        PortAudioSoundDevice cards;
        if (!cards.LastError().empty() && cards.DeviceNames(SoundDirection::Input).empty() &&
            cards.DeviceNames(SoundDirection::Output).empty())
            Line(cards.LastError());
        for (SoundDirection dir : {SoundDirection::Input, SoundDirection::Output}) {
            std::printf("%s devices:\n", dir == SoundDirection::Input ? "Input" : "Output");
            for (const std::string& n : cards.DeviceNames(dir)) std::printf("  %s\n", n.c_str());
        }
        return 0;
    }

    const std::string folder = SettingsFolder(o);
    // A running station takes the request: a later start only raises it, a wake-up
    // (from a system resume hook, without a display) restarts its audio. A wake-up
    // with no station running has nothing to restart and starts none.
    StationInstance instance(InstanceKey(folder));
    if (instance.HandOver(argc, argv, o.wakeup ? kWakeupRequest : kRaiseRequest)) return 0;
    if (o.wakeup) return 0;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        Line("no display: neither DISPLAY nor WAYLAND_DISPLAY is set (marrowtone-cli runs without one)");
        return 1;
    }
    if (!MakeFolder(folder)) Line("cannot create the settings folder " + folder);
    IniSettingsStore settings(folder + "/marrowtone.ini");
    // No settings file yet: the operator's first start (the first-run dialog asks
    // for the call, the locator and the sound card).
    const bool first_start = !QFileInfo::exists(QString::fromStdString(settings.Path()));
    std::vector<std::string> settings_notes = LoadOperatorSettings(settings);
    ApplyRigOptions(o, &settings);  // --rig: CAT control, kept in the settings
    // The installation record is kept apart from the operator's settings, which are
    // written only at a normal close.
    IniSettingsStore machine(folder + "/installation.ini");
    // An unusable installation record is kept aside as the settings file is, never saved over.
    for (std::string& note : LoadOperatorSettings(machine)) settings_notes.push_back(std::move(note));
    QApplication app(argc, argv);
    QApplication::setApplicationName("marrowtone");
    QApplication::setApplicationVersion(MT_VERSION);
    // The installed desktop entry and icon: the desktop shows this window under them.
    QGuiApplication::setDesktopFileName("marrowtone");
    QApplication::setWindowIcon(QIcon::fromTheme("marrowtone"));

    if (!instance.Become()) return 0;

    // The scale of fonts and sizes: as stored, else from the screen's available
    // area. The desktop's own scaling stays in force under it.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize available = primary ? primary->availableGeometry().size() : QSize(1366, 728);
    int scale = int(settings.GetDword(kStationGroup, "UiScale").value_or(0));
    if (scale < kUiScaleMin || scale > kUiScaleMax) scale = DefaultUiScale(available);
    ApplyUiScale(scale);

    const int rate = settings.GetDword("SampleRate", "SampleRate").value_or(8000) == 11025 ? 11025 : 8000;
    std::unique_ptr<SimulatedBand> band;
    std::unique_ptr<RecordingSource> recording;
    std::unique_ptr<SoundDevice> device;
    ClockedSoundDevice* clocked = nullptr;
    std::string recording_error;
    if (o.band) {
        band = std::make_unique<SimulatedBand>(DefaultBandStations(), 1, rate);
        auto d = std::make_unique<ClockedSoundDevice>(band.get(), band.get());
        clocked = d.get();
        device = std::move(d);
    } else if (!o.input.empty()) {
        recording = std::make_unique<RecordingSource>();
        if (!recording->Load(o.input, rate, &recording_error)) recording = std::make_unique<RecordingSource>();
        auto d = std::make_unique<ClockedSoundDevice>(recording.get(), nullptr);
        clocked = d.get();
        device = std::move(d);
    } else {
        // --device names both directions; otherwise the cards chosen in Sound card.
        std::string name = o.device_given ? o.device : settings.GetString(kStationGroup, "Device").value_or("");
        std::string in = name, out = name;
        if (!o.device_given) {
            in = settings.GetString(kSoundCardGroup, kInputDeviceName).value_or(name);
            out = settings.GetString(kSoundCardGroup, kOutputDeviceName).value_or(name);
        }
        auto d = std::make_unique<PortAudioSoundDevice>(in, out);
        if (o.device_given && !d->HasInput() && !d->HasOutput()) {
            Line("no sound device named \"" + name +
                 "\"; input devices: " + Join(d->DeviceNames(SoundDirection::Input)) +
                 "; output devices: " + Join(d->DeviceNames(SoundDirection::Output)));
            return 2;
        }
        if (o.device_given) {
            settings.SetString(kStationGroup, "Device", name);
            settings.SetString(kSoundCardGroup, kInputDeviceName, name);
            settings.SetString(kSoundCardGroup, kOutputDeviceName, name);
        }
        device = std::move(d);
    }

    SteadyClock clock;
    TermiosSerialPorts serial(TermiosSerialPorts::PathsFromSettings(&settings));
    MainWindow window;
    // The whole window on a screen: where it was when that is on one of the
    // screens now, else the default size (bounded to the area) centred.
    QList<QRect> screens;
    for (const QScreen* sc : QGuiApplication::screens()) screens << sc->availableGeometry();
    const QRect place = PlaceWindow(SavedWindowRect(settings), screens, DefaultWindowSize(scale, available));
    window.resize(place.size());
    window.move(place.topLeft());
    StationPlatform platform;
    platform.sound = device.get();
    platform.settings = &settings;
    platform.machine_settings = &machine;
    platform.serial = &serial;
    platform.clock = &clock;
    platform.modems = &HeadlessModems();
    platform.program_path = QCoreApplication::applicationFilePath().toStdString();
    StationAssembly station(platform, &window);  // after the window, destroyed before it
    StationRuntime& runtime = station.runtime();
    // The channels come back at the next start of the station on its sound card;
    // the simulated band and a recording open their own.
    const bool keep_channels = !o.band && o.input.empty();
    window.SetBeforeClose([&] {
        if (keep_channels) SaveChannels(*runtime.station(), &settings);
    });
    window.SetOnClosed([&] {
        settings.SetDword(kStationGroup, "UiScale", uint32_t(UiScale()));
        SaveWindowRect(&settings, QRect(window.pos(), window.size()));
        SaveOperatorSettings(settings);
    });
    instance.OnRequest([&](const QString& request) {
        if (request == kWakeupRequest) {
            runtime.Wakeup();
            window.PumpAudio();
            Line("woken up: any transmission ended, the sound input reopened");
            return;
        }
        window.showNormal();
        window.raise();
        window.activateWindow();
    });

    CatchTerminate(&window, &runtime);
    window.show();
    if (!station.Start()) {
        Line("the main window could not be created");
        return 1;
    }
    RigGlue rig(&runtime, &window);  // the CAT rig, if one is chosen; goes before the station
    if (!o.listen.empty()) {
        std::string error;
        if (!StationSkimmerFor(runtime, &window)->Listen(o.listen, "", &error)) {
            Line("--listen " + o.listen + ": " + error);
            return 1;
        }
        Line("serving spots on " + o.listen);
    }
    if (!recording_error.empty()) window.ErrorBox(kSndErrorCaption, recording_error);
    for (const std::string& note : settings_notes) window.ErrorBox(kSettingsCaption, note);
    // The whole passband in view at the first start: the "&Normal" zoom's 512
    // bins fit the default window (stretched when it is wider).
    if (!settings.GetDword("Waterfall", "Magnification")) runtime.Command(kCmdWaterfallZoom + 0);
    if (band) OpenBandChannels(runtime, band->Stations());
    if (keep_channels) RestoreChannels(runtime, settings);
    // Asked once, over the window, never in a run for pictures, a recording or the band.
    if (first_start && keep_channels && o.config.empty() && o.screenshot.empty()) OpenFirstRunDialog(runtime, &window);
    window.RenderMenus();
    window.ApplyLayout();
    std::unique_ptr<DeviceClock> ticker;
    if (clocked) ticker = std::make_unique<DeviceClock>(clocked, &window, o.speed, recording.get(), nullptr);
    if (!o.screenshot.empty())
        QTimer::singleShot(int(o.screenshot_after * 1000 / o.speed), &window, [&] { SaveScreenshot(window, o); });
    return app.exec();
}

}  // namespace mt::ui
