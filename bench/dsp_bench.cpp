// Throughput of the primitives every receiver runs per sample or per block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "dsp/viterbi.h"

namespace {

// One oscillator sample: phase advance of 1500 Hz at 8000 samples/s.
void BM_nco_sin(benchmark::State& state) {
    uint32_t phase = 0;
    const uint32_t step = 24000u * mt::kPhasePerSixteenthHz;
    for (auto _ : state) {
        phase += step;
        benchmark::DoNotOptimize(mt::nco_sin(phase));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_nco_sin);

// One input pair into a 64-tap complex filter decimating by 16 (the BPSK31 first filter).
void BM_fir_run_complex(benchmark::State& state) {
    std::vector<double> c(64);
    for (int i = 0; i < 64; ++i) c[i] = 0.01 * ((i * 37) % 17 - 8);
    mt::FirFilter* f = mt::fir_create_double(64, 16, c.data(), c.data());
    std::mt19937 rng(1);
    std::vector<int32_t> in(4096);
    for (int32_t& v : in) v = static_cast<int16_t>(rng());
    size_t k = 0;
    int32_t out[2];
    for (auto _ : state) {
        int r = mt::fir_run_complex(f, in[k], in[(k + 1) & 4095], out);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(out);
        k = (k + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
    mt::fir_free(f);
}
BENCHMARK(BM_fir_run_complex);

// One 2048-point real spectrum (waterfall and mode identification).
void BM_fft_real_2048(benchmark::State& state) {
    std::mt19937 rng(2);
    std::vector<int16_t> src(2048), x(2048);
    for (int16_t& v : src) v = static_cast<int16_t>(rng());
    for (auto _ : state) {
        x = src;
        mt::fft_real(x.data(), 2048);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fft_real_2048);

// One soft pair into the K = 7 decoder with traceback 45, one bit out per call.
void BM_viterbi_decode_k7(benchmark::State& state) {
    mt::ConvEncoder* e = mt::conv_encoder_new(7, 0x6D, 0x4F);
    mt::ViterbiDecoder* d = mt::viterbi_new(7, 0x6D, 0x4F);
    mt::viterbi_set_traceback(d, 45);
    mt::viterbi_set_chunk(d, 1);
    std::mt19937 rng(3);
    std::vector<int> soft(8192);
    for (size_t i = 0; i < soft.size(); i += 2) {
        int sym = mt::conv_encode(e, static_cast<int>(rng() & 1));
        soft[i] = (sym & 1 ? 200 : 55) + static_cast<int>(rng() % 21) - 10;
        soft[i + 1] = (sym & 2 ? 200 : 55) + static_cast<int>(rng() % 21) - 10;
    }
    size_t k = 0;
    int metric = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mt::viterbi_decode(d, soft[k], soft[k + 1], &metric));
        benchmark::DoNotOptimize(metric);
        k = (k + 2) & 8191;
    }
    state.SetItemsProcessed(state.iterations());
    mt::viterbi_free(d);
    mt::conv_encoder_free(e);
}
BENCHMARK(BM_viterbi_decode_k7);

}  // namespace
