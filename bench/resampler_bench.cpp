// Throughput of the rate converter on the paths the receive dispatch and the
// transmit output run: one 2000-sample input buffer per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/resampler/resampler.h"

namespace {

void BM_ResamplerBlock(benchmark::State& state, double factor) {
    mt::Resampler* r = mt::ResamplerNew(4000, factor);
    std::vector<int16_t> in(2000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(12000 * std::sin(0.37 * i));
    const int16_t* out = nullptr;
    for (auto _ : state) {
        int n = mt::ResamplerProcess(r, in.data(), 2000, &out);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 2000);  // input samples
    mt::ResamplerFree(r);
}
// 8000 -> 11025, the RSID path at the default device rate.
BENCHMARK_CAPTURE(BM_ResamplerBlock, up_8000_to_11025, 1.378125);
// 11025 -> 8000, the receive path with the device at 11025.
BENCHMARK_CAPTURE(BM_ResamplerBlock, down_11025_to_8000, 8000.0 / 11025.0);
// A receive correction of +100 ppm at 8000.
BENCHMARK_CAPTURE(BM_ResamplerBlock, correction_minus_100ppm, 1.0 - 100e-6);

}  // namespace
