// RTTY throughput: the receiver on one channel and on ten channels sharing each
// input block, and the transmitter. x_realtime is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bare_receivers.h"
#include "common/modes.h"
#include "modems/rtty/rtty.h"

namespace {

using mt::test::BareChannel;

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 599 NAME HANS QTH BERLIN 73 TU ";

// About 12 s of "HAM 45/170" with white noise at 10 dB SNR in 2500 Hz.
const std::vector<int16_t>& Signal() {
    static const std::vector<int16_t> s = [] {
        BareChannel tx(mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170);
        std::vector<int16_t> v = tx.Transmit(kText + kText);
        return mt::bench::WithNoise(std::move(v), 10.0);
    }();
    return s;
}

// Channels 300 Hz apart.
// Channels 300 Hz apart, the middle one on the signal.
void BM_RttyReceive(benchmark::State& state) {
    mt::bench::RunBareReceivers(state, mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170, 4800, Signal());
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
