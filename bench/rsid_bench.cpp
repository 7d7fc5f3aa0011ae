// Cost of RSID reception. BM_RsidDetect: the detector alone, one 2756-sample block (a
// 2000-sample input buffer at 8000/s brought to 11025/s) per iteration, whole band and
// a +-250 Hz window. BM_Bpsk31Alone / BM_Bpsk31WithRsid: what the receive dispatch
// does for one BPSK31 channel per 2000-sample buffer, without and with continuous RSID
// reception (the 8000 -> 11025 conversion and the detector over the channel's search
// window); the ratio of the two is what listening for RSID costs. The x_realtime
// counter is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "audio/resampler/resampler.h"
#include "headless/channel_sim.h"
#include "modems/psk/psk.h"
#include "rsid/rsid.h"
#include "testkit/bare_channel.h"

namespace {

using namespace mt;

constexpr int kRate = 8000;
constexpr int kBlock = 2000;

void BM_RsidDetect(benchmark::State& state) {
    RsidDetector* d = rsid_detector_new();
    rsid_set_range(d, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::mt19937 rng(7);
    std::normal_distribution<double> g(0, 3000);
    std::vector<int16_t> noise(2756 * 16);
    for (auto& s : noise) s = static_cast<int16_t>(g(rng));
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rsid_detect(d, noise.data() + 2756 * (k++ & 15), 2756, 0, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 2756);
    rsid_detector_free(d);
}
BENCHMARK(BM_RsidDetect)->Args({1, 650})->Args({216, 342});

// A BPSK31 over at 1500 Hz in noise 10 dB below it.
const std::vector<int16_t>& Bpsk31Signal() {
    static std::vector<int16_t> s;
    if (!s.empty()) return s;
    const std::string text = "CQ CQ CQ de the bench station, the quick brown fox jumps over the lazy dog 0123456789. ";
    test::BareChannel tx(ModePsk, PskNew, SubBpsk31);
    s = tx.Transmit(std::u16string(text.begin(), text.end()));
    AddWhiteNoise(s, MeanPower(s, 0, s.size()), 10.0, 1);
    s.resize(s.size() / kBlock * kBlock);
    return s;
}

// With rsid, the search window is state.range(0) .. state.range(1) in detector bins.
void RunBpsk31(benchmark::State& state, bool rsid) {
    const std::vector<int16_t>& s = Bpsk31Signal();
    test::BareChannel rx(ModePsk, PskNew, SubBpsk31);
    RsidDetector* d = rsid_detector_new();
    Resampler* conv = ResamplerNew(kBlock * 2, 1.378125);  // 8000 -> 11025, as the sound input sets it up
    size_t pos = 0;
    for (auto _ : state) {
        rx.ch.ReceiveBlock(&s[pos], kBlock);
        if (rsid) {
            const int16_t* y = nullptr;
            const int n = ResamplerProcess(conv, &s[pos], kBlock, &y);
            rsid_set_range(d, int(state.range(0)), int(state.range(1)));
            benchmark::DoNotOptimize(rsid_detect(d, y, n, 0, nullptr));
        }
        pos = (pos + kBlock) % s.size();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
    ResamplerFree(conv);
    rsid_detector_free(d);
}

void BM_Bpsk31Alone(benchmark::State& state) { RunBpsk31(state, false); }
void BM_Bpsk31WithRsid(benchmark::State& state) { RunBpsk31(state, true); }
BENCHMARK(BM_Bpsk31Alone);
// Whole band, +-500 Hz and +-250 Hz around 1500 Hz (the receive path's windows).
BENCHMARK(BM_Bpsk31WithRsid)->Args({1, 650})->Args({170, 388})->Args({216, 342});

}  // namespace
