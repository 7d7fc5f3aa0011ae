// The whole station on the simulated band, without a display: the station as the
// program assembles it (runtime, subsystems, widgets offscreen, the waterfall at
// its fastest speed), ten channels in different modes and RSID reception on the
// active one. Each iteration is one input buffer of 2000
// samples (a quarter of a second of audio). "core_pct" is the CPU time per second
// of audio in percent of one core; BM_BandAlone is what generating the band
// costs (it is the simulation, not the station), to be taken off the total.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "audio/snd_modem.h"
#include "band/clocked_sound.h"
#include "band/simulated_band.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "station/station_runtime.h"
#include "ui/main_window.h"
#include "ui/station_app.h"
#include "ui/station_assembly.h"
#include "ui/text_pane_edit.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

QApplication* App() {
    static int argc = 1;
    static char name[] = "station_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

constexpr int kBlock = 2000;  // one input buffer at 8000 samples/s

void Report(benchmark::State& state, double cpu) {
    const double audio = double(state.iterations()) * kBlock / 8000.0;
    state.counters["core_pct"] = 100.0 * cpu / audio;
    state.counters["audio_s"] = audio;
}

void BM_StationOnBand(benchmark::State& state) {
    App();
    mt::SimulatedBand band;
    mt::ClockedSoundDevice device(&band, &band);
    mt::MemorySettingsStore settings;
    mt::ui::MainWindow window;
    window.SetShowErrorBoxes(false);
    mt::StationPlatform p;
    p.sound = &device;
    p.settings = &settings;
    p.modems = &mt::HeadlessModems();
    // The aids' data folder in a temporary place, never the operator's documents.
    QTemporaryDir data;
    setenv("MARROWTONE_DATA", data.path().toLocal8Bit().constData(), 1);
    auto station = std::make_unique<mt::ui::StationAssembly>(p, &window);
    mt::StationRuntime* rt = &station->runtime();
    window.resize(480, 640);
    window.show();
    station->Start();
    rt->Command(17117);  // waterfall speed x3, its fastest
    mt::ui::OpenBandChannels(*rt, band.Stations());
    // Two more: ten channels, ten different receivers.
    const int extra[2][3] = {{mt::ModeContestia, mt::SubOlivia8_250, 3300}, {mt::ModeRtty, mt::SubRttyDwd50_85, 400}};
    for (const auto& e : extra) {
        rt->Command(17030);
        mt::Channel* ch = rt->station()->ActiveChannel();
        ch->RxFreq = ch->TxFreq = e[2] * 16;
        rt->Command(mt::kModeCommandBase + e[0]);
        rt->Command(e[1]);
    }
    rt->Command(17010);
    rt->Command(33100);  // RSID reception on the active channel
    int channels = 0;
    for (mt::Channel* c : rt->station()->Channels) channels += c != nullptr;
    // A minute of traffic first, so that every channel has text to show and scroll.
    for (int i = 0; i < 240; ++i) {
        device.Advance(kBlock);
        {
            mt::ui::PaneBatch batch;  // as the window pumps
            rt->PumpEvents();
        }
        QApplication::processEvents();
    }
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
        device.Advance(kBlock);
        {
            mt::ui::PaneBatch batch;  // as the window pumps
            rt->PumpEvents();
        }
        QApplication::processEvents();
    }
    Report(state, CpuSeconds() - cpu0);
    state.counters["channels"] = channels;
    state.counters["rsid_rx"] = rt->station()->ActiveChannel()->RsidRx;
    state.counters["waterfall"] = !rt->station()->Consumers.empty();
    station.reset();
}
BENCHMARK(BM_StationOnBand)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_BandAlone(benchmark::State& state) {
    mt::SimulatedBand band;
    std::vector<int16_t> block(kBlock);
    for (int i = 0; i < 240; ++i) band.Read(block.data(), kBlock);
    const double cpu0 = CpuSeconds();
    for (auto _ : state) band.Read(block.data(), kBlock);
    Report(state, CpuSeconds() - cpu0);
}
BENCHMARK(BM_BandAlone)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
