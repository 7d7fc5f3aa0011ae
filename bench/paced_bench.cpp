// The station's runtime on sound devices that run in real time, driven by the
// wake-up loop a front end runs (WaitAndPump):
//  - latency: a BPSK31 over played into a device that paces itself; for every
//    pump that brought new characters into the receive pane, the time from the
//    device completing its latest input buffer to the characters being there;
//  - idle: CPU time per second of a station receiving silence, on the paced
//    device (woken by it) and on the clocked device advanced every 10 ms as the
//    station's simulated band is;
//  - wake: the cost of one signal and take of the eventfd wake-up.
//  - measure (only when asked): the sample-rate measurement, both directions,
//    three minutes each, on a card 100 ppm fast.
// Run: build/release/bench/paced_bench [idle seconds, default 20] | measure
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/resampler/measure_run.h"
#include "audio/snd_modem.h"
#include "band/clocked_sound.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "platform/backends/eventfd_wake.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/paced_sound.h"
#include "platform/memory/memory_windows.h"
#include "platform/steady_clock.h"
#include "station/station_runtime.h"

using namespace mt;
using steady = std::chrono::steady_clock;

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Rig {
    explicit Rig(SoundDevice* device) : windows(nullptr) {
        StationPlatform p;
        p.sound = device;
        p.settings = &settings;
        p.host = &host;
        p.clock = &clock;
        p.windows = &windows;
        p.modems = &HeadlessModems();
        rt = std::make_unique<StationRuntime>(p);
        rt->snd()->Events.SetWake(&wake);
        rt->Start();
    }
    MemorySettingsStore settings;
    NullHost host;
    SteadyClock clock;
    MemoryWindows windows;
    EventFdWake wake;
    std::unique_ptr<StationRuntime> rt;
};

class Silence : public SampleSource {
  public:
    size_t Read(int16_t* dst, size_t n) override {
        std::fill(dst, dst + n, int16_t{0});
        return n;
    }
};

void Latency() {
    HeadlessStation tx;
    std::vector<int16_t> over;
    tx.Transmit(u"CQ CQ DE M0ABC M0ABC PSE K", &over);
    PacedSoundDevice card;
    Rig r(&card);
    card.Feed(over);
    std::vector<double> ms;
    size_t shown = 0;
    const auto end = steady::now() + std::chrono::milliseconds(over.size() / 8 + 4000);
    while (steady::now() < end) {
        r.rt->WaitAndPump(1000);
        const size_t now = MemoryWindows::Rx(r.rt->station()->Channels[0])->Text().size();
        if (now > shown) {
            shown = now;
            const double d = double(steady::now().time_since_epoch().count() - card.LastCompletionNs()) * 1e-6;
            ms.push_back(d);
        }
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("latency: nothing received\n");
        return;
    }
    std::printf("latency: %zu pumps brought characters (%zu in the pane); block to pane median %.3f ms, max %.3f ms "
                "(one input buffer is 250 ms)\n",
                ms.size(), shown, ms[ms.size() / 2], ms.back());
}

void Idle(int seconds) {
    {
        PacedSoundDevice card;
        Rig r(&card);
        const double c0 = CpuSeconds();
        int pumps = 0;
        const auto end = steady::now() + std::chrono::seconds(seconds);
        while (steady::now() < end) {
            r.rt->WaitAndPump(1000);
            ++pumps;
        }
        const double cpu = CpuSeconds() - c0;
        std::printf("idle, paced device:   %.2f %% of a core (%d wake-ups in %d s)\n", cpu * 100 / seconds, pumps,
                    seconds);
    }
    {
        Silence silence;
        ClockedSoundDevice card(&silence, nullptr);
        Rig r(&card);
        const double c0 = CpuSeconds();
        const auto start = steady::now();
        int64_t advanced = 0;
        while (steady::now() < start + std::chrono::seconds(seconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto due = int64_t(std::chrono::duration<double>(steady::now() - start).count() * 8000);
            card.Advance(int(due - advanced));
            advanced = due;
            r.rt->PumpEvents();
        }
        const double cpu = CpuSeconds() - c0;
        std::printf("idle, clocked device: %.2f %% of a core (advanced every 10 ms, as the simulated band)\n",
                    cpu * 100 / seconds);
    }
}

// The operator's whole three-minute measurement on a card 100 ppm fast.
void Measure(int tx) {
    PacedSoundDevice card(100);
    Rig r(&card);
    SndModem* snd = r.rt->snd();
    SampleRateDialogBegin(&snd->SampleRate);
    SndCloseInput(snd, 1);
    MeasureRun run;
    MeasureRunStart(&run, snd, tx, r.clock.NowMs());
    while (MeasureRunTick(&run, r.clock.NowMs())) r.rt->WaitAndPump(1000);
    std::printf("measure %s on a card 100 ppm fast: %d ppm (stored: %d)\n", tx ? "TX" : "RX",
                tx ? snd->SampleRate.PPM8000TX : snd->SampleRate.PPM8000RX, run.result);
    SampleRateDialogEnd(&snd->SampleRate, false);
}

void Wake() {
    EventFdWake w;
    constexpr int kRounds = 1000000;
    const auto t0 = steady::now();
    for (int i = 0; i < kRounds; ++i) {
        w.Signal();
        w.Take();
    }
    const double ns = std::chrono::duration<double, std::nano>(steady::now() - t0).count() / kRounds;
    std::printf("wake: one signal and take %.0f ns (four per second of audio per direction; one buffer's "
                "processing is about a millisecond)\n",
                ns);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "measure") {
        Measure(0);
        Measure(1);
        return 0;
    }
    const int idle = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    Wake();
    Latency();
    Idle(idle);
    return 0;
}
