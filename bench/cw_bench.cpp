// CW throughput: the receiver on one channel and on ten channels sharing each
// input block, and the transmitter. x_realtime is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/bare_channel.h"
#include "engine/modes.h"
#include "modems/cw/cw.h"

namespace {

using mt::test::BareChannel;

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 5NN NAME HANS QTH BERLIN 73 TU ";

// About 40 s of CW at 20 WPM with white noise at 0 dB SNR in 2500 Hz.
const std::vector<int16_t>& Signal() {
    static const std::vector<int16_t> s = [] {
        BareChannel tx(mt::ModeCw, mt::CwNew);
        tx.ch.CwTxSpeed = 20;
        mt::CwApplyTxSpeed(&tx.ch);
        std::vector<int16_t> v = tx.Transmit(kText);
        double p = 0;
        for (int16_t x : v) p += double(x) * x;
        p /= double(v.size());
        const double sigma = std::sqrt(p * 4000.0 / 2500.0);
        std::mt19937 rng(1);
        std::normal_distribution<double> g(0, sigma);
        for (auto& x : v) x = int16_t(std::clamp(std::lround(x + g(rng)), -32768L, 32767L));
        return v;
    }();
    return s;
}

void BM_CwReceive(benchmark::State& state) {
    const int channels = int(state.range(0));
    std::vector<std::unique_ptr<BareChannel>> chans;
    for (int c = 0; c < channels; ++c) {
        chans.push_back(std::make_unique<BareChannel>(mt::ModeCw, mt::CwNew));
        chans.back()->ch.RxFreq = 24000 + (c - channels / 2) * 1600;  // 100 Hz apart
    }
    const auto& s = Signal();
    for (auto _ : state)
        for (size_t i = 0; i < s.size(); i += 2000) {
            const int n = int(std::min<size_t>(2000, s.size() - i));
            for (auto& b : chans) b->ch.RxBlock(&b->ch, s.data() + i, n);
        }
    const double seconds = double(s.size()) / 8000.0 * double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["x_realtime_per_channel"] = benchmark::Counter(seconds * channels, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CwReceive)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CwTransmit(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        BareChannel tx(mt::ModeCw, mt::CwNew);
        tx.ch.CwTxSpeed = int(state.range(0));
        mt::CwApplyTxSpeed(&tx.ch);
        samples += tx.Transmit(kText).size();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CwTransmit)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
