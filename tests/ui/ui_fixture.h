// A station with its main window for the Qt tests: the real runtime (alone or in
// the program's assembly), the real widgets, an in-memory sound device (or one
// given) and in-memory settings. The
// window's client below the command bar is 240 x 320 logical pixels.
#pragma once
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "audio/snd_modem.h"
#include "band/clocked_sound.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/memory_sound.h"
#include "station/station_runtime.h"
#include "ui/channel_container.h"
#include "ui/main_window.h"
#include "ui/station_assembly.h"

namespace mt::ui::test {

// Silence for a clocked input: the station hears a quiet band.
class SilenceSource : public SampleSource {
  public:
    size_t Read(int16_t* dst, size_t n) override {
        std::fill(dst, dst + n, int16_t{0});
        return n;
    }
};

// Sound whose time passes only when the test says so; what is played is kept.
class ClockedSilence : public SampleSink {
  public:
    ClockedSilence() : device(&silence, this) {}
    int Write(const int16_t* src, size_t n) override {
        played.insert(played.end(), src, src + n);
        return 0;
    }
    SilenceSource silence;
    ClockedSoundDevice device;
    std::vector<int16_t> played;
};

// Opens a popup menu with open(); while it is shown, inspect(menu) runs on it
// (and may trigger an item), then it closes.
inline void WithPopupMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& inspect) {
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            seen = true;
            inspect(menu);
            if (menu->isVisible()) menu->close();
        }
    });
    open();
    QVERIFY2(seen, "no popup menu opened");
}

// What the test station is built of: the runtime alone, or the program's whole
// assembly (aids, waterfall display and widget, C&AT) as the station runs it.
enum class Parts { Runtime, Assembly };

class UiStation {
  public:
    // serial: the ports PTT keys (null: none); clock: the runtime's clock (null: the system's).
    explicit UiStation(SoundDevice* device = nullptr, SettingsStore* settings = nullptr, Parts parts = Parts::Runtime,
                       SerialPorts* serial = nullptr, Clock* clock = nullptr) {
        window.SetShowErrorBoxes(false);
        StationPlatform p;
        p.sound = device ? device : &memory_device;
        p.settings = settings ? settings : &memory_settings;
        p.serial = serial;
        p.clock = clock;
        p.host = &window;
        p.windows = window.windows();
        p.modems = &HeadlessModems();
        if (parts == Parts::Assembly) {
            assembly = std::make_unique<StationAssembly>(p, &window);
            rt = &assembly->runtime();
        } else {
            runtime = std::make_unique<StationRuntime>(p);
            rt = runtime.get();
            window.Attach(rt);
        }
        window.show();
        window.resize(240, window.CommandBarHeight() + 320);
        QApplication::setActiveWindow(&window);
        if (assembly)
            assembly->Start();
        else
            rt->Start();
        window.RenderMenus();
        window.ApplyLayout();
        Settle();
    }
    ~UiStation() {
        if (rt->Started()) {
            rt->Command(kCmdTxKill);
            rt->PumpEvents();
        }
        assembly.reset();
        window.Detach();
        runtime.reset();
    }

    // Lets seconds of device time pass on a clocked device, handling events as they come.
    void Run(ClockedSoundDevice* d, double seconds) {
        for (int n = int(seconds * 4); n > 0; --n) {
            d->Advance(2000);
            Settle(2);
        }
    }

    Channel* Active() { return rt->station()->ActiveChannel(); }
    Channel* At(int n) { return rt->station()->Channels[n]; }
    PaneEdit* Rx(int n) { return QtChannelWindows::Rx(At(n)); }
    PaneEdit* Tx(int n) { return QtChannelWindows::Tx(At(n)); }
    ChannelContainer* Strip(int n) { return QtChannelWindows::Container(At(n)); }
    bool Transmitting() { return ChannelIsTransmitting(Active()); }

    // Handles posted commands, menu rebuilds and device events.
    void Settle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) QApplication::processEvents();
    }
    // Runs the event loop until cond holds (true) or timeout_ms passes (false).
    bool WaitFor(const std::function<bool()>& cond, int timeout_ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > timeout_ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    MemorySoundDevice memory_device;
    MemorySettingsStore memory_settings;
    MainWindow window;
    std::unique_ptr<StationRuntime> runtime;    // Parts::Runtime
    std::unique_ptr<StationAssembly> assembly;  // Parts::Assembly
    StationRuntime* rt = nullptr;               // the one of either
};

}  // namespace mt::ui::test
