// FELDHELL throughput: the transmitter, and the receive side's level tracking
// on one channel and on ten channels sharing each input block. x_realtime is
// seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bare_receivers.h"
#include "common/modes.h"
#include "modems/feldhell/feldhell.h"

namespace {

using mt::test::BareChannel;

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K 599 73 ";

const std::vector<int16_t>& Signal() {
    static const std::vector<int16_t> s = [] {
        BareChannel tx(mt::ModeFeldhell, mt::FeldhellNew);
        return std::vector<int16_t>(tx.Transmit(kText));
    }();
    return s;
}

void BM_FeldhellTransmit(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        BareChannel tx(mt::ModeFeldhell, mt::FeldhellNew);
        samples += tx.Transmit(kText).size();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FeldhellTransmit)->Unit(benchmark::kMillisecond);

void BM_FeldhellReceive(benchmark::State& state) {
    mt::bench::RunBareReceivers(state, mt::ModeFeldhell, mt::FeldhellNew, 0, 0, Signal());
}
BENCHMARK(BM_FeldhellReceive)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
