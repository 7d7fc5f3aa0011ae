// Skimmer throughput. Counters: x_realtime (seconds of audio per wall-clock second,
// all signals together), receivers (the most running at once), spots (out of the
// stations; crowded bands overlap, so not every station can be copied).
//   Passband/40: 40 stations (BPSK31, BPSK63, RTTY, CW) calling CQ in 0..4000 Hz, in
//     noise, 60 s at 8000 samples/s, one thread.
//   Wideband/N: N stations over 0..24000 Hz, 60 s at 48000 samples/s, four threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "skimmer/band_skimmer.h"
#include "test_band.h"

namespace {

using mt::skim::SignalKind;

// count stations at random frequencies lo..hi Hz, random modes, 3 dB above threshold,
// starting within the first 20 s.
std::vector<mt::test::TestStation> Stations(int count, double lo, double hi, uint32_t seed) {
    std::vector<mt::test::TestStation> v = mt::test::RandomStations(count, 6, seed, 20);
    std::mt19937 rng(seed);
    for (auto& s : v) s.hz = std::uniform_real_distribution<double>(lo, hi)(rng);
    return v;
}

void Run(benchmark::State& state, int rate, int threads, const std::vector<int16_t>& band) {
    int receivers = 0;
    size_t spots = 0;
    for (auto _ : state) {
        mt::skim::BandSkimmer sk(rate, {}, threads);
        std::vector<mt::skim::Spot> out;
        double wall = 0;
        for (size_t at = 0; at < band.size(); at += size_t(rate)) {
            const auto t0 = std::chrono::steady_clock::now();
            sk.Feed(band.data() + at, std::min<size_t>(size_t(rate), band.size() - at), &out);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            receivers = std::max(receivers, sk.ActiveReceivers());
        }
        state.SetIterationTime(wall);
        spots = out.size();
    }
    const double seconds = double(band.size()) / rate * double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["receivers"] = receivers;
    state.counters["spots"] = double(spots);
}

void Passband(benchmark::State& state) {
    static const auto band = mt::test::MakeBand(Stations(int(state.range(0)), 200, 3800, 1), 60, 1);
    Run(state, mt::skim::kPassbandRate, 1, band);
}
BENCHMARK(Passband)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void Wideband(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto band = mt::test::MakeWideband(Stations(n, 300, 23700, uint32_t(n)), 60, 2);
    Run(state, mt::skim::kWidebandRate, int(state.range(1)), band);
}
BENCHMARK(Wideband)
    ->Args({10, 4})
    ->Args({50, 4})
    ->Args({100, 4})
    ->Args({200, 4})
    ->Args({200, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
