// CW throughput: the receiver on one channel and on ten channels sharing each
// input block, and the transmitter. x_realtime is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bare_receivers.h"
#include "common/modes.h"
#include "modems/cw/cw.h"

namespace {

using mt::test::BareChannel;

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 5NN NAME HANS QTH BERLIN 73 TU ";

// About 40 s of CW at 20 WPM with white noise at 0 dB SNR in 2500 Hz.
const std::vector<int16_t>& Signal() {
    static const std::vector<int16_t> s = [] {
        BareChannel tx(mt::ModeCw, mt::CwNew);
        tx.ch.CwTxSpeed = 20;
        tx.ch.ReconfigureModem();
        std::vector<int16_t> v = tx.Transmit(kText);
        return mt::bench::WithNoise(std::move(v), 0.0);
    }();
    return s;
}

// Channels 100 Hz apart.
// Channels 100 Hz apart, the middle one on the signal.
void BM_CwReceive(benchmark::State& state) {
    mt::bench::RunBareReceivers(state, mt::ModeCw, mt::CwNew, 0, 1600, Signal());
}
BENCHMARK(BM_CwReceive)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CwTransmit(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        BareChannel tx(mt::ModeCw, mt::CwNew);
        tx.ch.CwTxSpeed = int(state.range(0));
        tx.ch.ReconfigureModem();
        samples += tx.Transmit(kText).size();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CwTransmit)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
