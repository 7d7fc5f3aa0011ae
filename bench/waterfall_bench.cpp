// Cost of the waterfall: one line per iteration at "x&3" speed (341 new samples,
// 23.5 lines per second of audio), at every zoom. The CPU time is the cost of
// one line; lines_per_s is how many lines one core computes per second, so the
// share of a core the display takes in real time is 23.5 / lines_per_s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "waterfall/waterfall_display.h"
#include "waterfall_band.h"

namespace {

void BM_WaterfallLine(benchmark::State& state) {
    const int zoom = int(state.range(0));
    mt::WaterfallDisplay d(nullptr, nullptr);
    d.SetZoom(zoom, true);
    d.SetSpeed(3);
    d.Resize(d.Bins(), mt::kWaterfallScaleRows + 100);
    const int hop = d.Hop();
    const std::vector<int16_t> audio = WaterfallBand(8000 * 4);
    d.AddSamples(audio.data(), d.Size());  // the first window: from here one line per hop
    size_t at = size_t(d.Size());
    for (auto _ : state) {
        if (at + size_t(hop) > audio.size()) at = 0;
        d.AddSamples(&audio[at], hop);
        at += size_t(hop);
    }
    benchmark::DoNotOptimize(d.LinesComputed());
    using benchmark::Counter;
    state.counters["lines_per_s"] = Counter(1, Counter::kIsIterationInvariantRate);
    state.SetLabel("N " + std::to_string(d.Size()));
}
BENCHMARK(BM_WaterfallLine)->DenseRange(0, 3);

}  // namespace
