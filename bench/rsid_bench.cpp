// Throughput of the RSID detector: one 2756-sample block (a 2000-sample input buffer
// at 8000/s brought to 11025/s) per iteration, whole band and a +-250 Hz window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rsid/rsid.h"

namespace {

void BM_RsidDetect(benchmark::State& state) {
    mt::RsidDetector* d = mt::rsid_detector_new();
    mt::rsid_set_range(d, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0, 3000);
    std::vector<int16_t> noise(2756 * 16);
    for (auto& s : noise) s = static_cast<int16_t>(g(rng));
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mt::rsid_detect(d, noise.data() + 2756 * (k++ & 15), 2756, 0, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 2756);
    mt::rsid_detector_free(d);
}
BENCHMARK(BM_RsidDetect)->Args({1, 650})->Args({216, 342});

}  // namespace
