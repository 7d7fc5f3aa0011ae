// RTTY throughput: the receiver on one channel and on ten channels sharing each
// input block, and the transmitter. x_realtime is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/bare_channel.h"
#include "engine/modes.h"
#include "modems/rtty/rtty.h"

namespace {

using mt::test::BareChannel;

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 599 NAME HANS QTH BERLIN 73 TU ";

// About 12 s of "HAM 45/170" with white noise at 10 dB SNR in 2500 Hz.
const std::vector<int16_t>& Signal() {
    static const std::vector<int16_t> s = [] {
        BareChannel tx(mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170);
        std::vector<int16_t> v = tx.Transmit(kText + kText);
        double p = 0;
        for (int16_t x : v) p += double(x) * x;
        p /= double(v.size());
        const double sigma = std::sqrt(p / std::pow(10.0, 1.0) * 4000.0 / 2500.0);
        std::mt19937 rng(1);
        std::normal_distribution<double> g(0, sigma);
        for (auto& x : v) x = int16_t(std::clamp(std::lround(x + g(rng)), -32768L, 32767L));
        return v;
    }();
    return s;
}

void Feed(std::vector<BareChannel*>& chans, const std::vector<int16_t>& s) {
    for (size_t i = 0; i < s.size(); i += 2000) {
        const int n = int(std::min<size_t>(2000, s.size() - i));
        for (BareChannel* b : chans) b->ch.RxBlock(&b->ch, s.data() + i, n);
    }
}

void BM_RttyReceive(benchmark::State& state) {
    const int channels = int(state.range(0));
    std::vector<std::unique_ptr<BareChannel>> owned;
    std::vector<BareChannel*> chans;
    for (int c = 0; c < channels; ++c) {
        owned.push_back(std::make_unique<BareChannel>(mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170));
        owned.back()->ch.RxFreq = 24000 + (c - channels / 2) * 4800;  // 300 Hz apart
        chans.push_back(owned.back().get());
    }
    const auto& s = Signal();
    for (auto _ : state) Feed(chans, s);
    const double seconds = double(s.size()) / 8000.0 * double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["x_realtime_per_channel"] = benchmark::Counter(seconds * channels, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RttyReceive)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_RttyTransmit(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        BareChannel tx(mt::ModeRtty, mt::RttyNew, int(state.range(0)));
        samples += tx.Transmit(kText).size();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RttyTransmit)->Arg(mt::SubRttyHam45_170)->Arg(mt::SubRttyDwd50_450)->Unit(benchmark::kMillisecond);

}  // namespace
