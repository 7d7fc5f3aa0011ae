// Throughput of the PSK receivers and transmitters. Receive: one channel, and ten
// channels of the same submode, fed a noisy PSK signal in 2000-sample blocks.
// The x_realtime counter is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headless/channel_sim.h"
#include "modems/psk/psk.h"
#include "testkit/bare_channel.h"

namespace {

using namespace mt;

constexpr int kRate = 8000;
constexpr int kBlock = 2000;
const char* kText = "CQ CQ CQ de the bench station, the quick brown fox jumps over the lazy dog 0123456789. "
                    "Name here is Sam, QTH is near the coast, rig runs fifty watts into a dipole. ";

// A whole transmission of kText at 1500 Hz with white noise 10 dB below the signal
// in 2500 Hz, the way a receiver meets it on the air.
const std::vector<int16_t>& Signal(int submode) {
    static std::vector<int16_t> cache[6];
    std::vector<int16_t>& s = cache[submode - 33030];
    if (!s.empty()) return s;
    test::BareChannel tx(ModePsk, PskNew, submode);
    s = tx.Transmit(std::u16string(kText, kText + std::char_traits<char>::length(kText)));
    AddWhiteNoise(s, MeanPower(s, 0, s.size()), 10.0, 1);
    s.resize(s.size() / kBlock * kBlock);
    return s;
}

void RunReceivers(benchmark::State& state, int channels) {
    const int submode = int(state.range(0));
    const std::vector<int16_t>& s = Signal(submode);
    std::vector<std::unique_ptr<test::BareChannel>> rx;
    for (int c = 0; c < channels; ++c) rx.push_back(std::make_unique<test::BareChannel>(ModePsk, PskNew, submode));
    size_t pos = 0;
    for (auto _ : state) {
        for (auto& r : rx) r->ch.ReceiveBlock(&s[pos], kBlock);
        pos = (pos + kBlock) % s.size();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_PskRx(benchmark::State& state) { RunReceivers(state, 1); }
void BM_PskRx10(benchmark::State& state) { RunReceivers(state, 10); }

void BM_PskTx(benchmark::State& state) {
    test::BareChannel tx(ModePsk, PskNew, int(state.range(0)));
    const std::u16string text(kText, kText + std::char_traits<char>::length(kText));
    tx.ch.StopRequested = 0;
    tx.ch.StartTransmit();
    size_t samples = 0;
    for (auto _ : state) {
        if (tx.ch.TxReadPos >= tx.tx.Length()) {  // keep the pane full of text
            tx.tx.SetText(text);
            tx.ch.TxReadPos = 0;
        }
        tx.snd.OutputQueued = 0;  // the sound card plays at once
        tx.ch.TransmitStep();
        if (tx.played.size() > 1000000) {
            samples += tx.played.size();
            tx.played.clear();
        }
    }
    samples += tx.played.size();
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / kRate, benchmark::Counter::kIsRate);
}

#define PSK_SUBMODES ->Arg(33030)->Arg(33031)->Arg(33032)->Arg(33033)->Arg(33034)->Arg(33035)
BENCHMARK(BM_PskRx) PSK_SUBMODES;
BENCHMARK(BM_PskRx10) PSK_SUBMODES;
BENCHMARK(BM_PskTx) PSK_SUBMODES;

}  // namespace
