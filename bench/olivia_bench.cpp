// Throughput of the OLIVIA family receiver and transmitter, as multiples of real
// time (seconds of audio at 8000 samples/s per CPU second, counter "x_realtime").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "modems/olivia/olivia.h"
#include "modems/olivia/olivia_modem.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace {

using namespace mt;

// A bare channel with one modem of the family; its transmit steps leave their
// samples in the encoder (no audio engine behind them).
struct BenchChannel : test::BareChannel {
    BenchChannel(int mode, int submode, int freq) : BareChannel(mode, OliviaNew, submode) {
        ch.Layout = 2;
        ch.RxFreq = ch.TxFreq = freq;
        ch.Snd = nullptr;
    }
    OliviaEncoder* enc() { return Modem<OliviaModem>()->tx.get(); }
};

// About 20 s of text at the given frequency, with noise at -6 dB in 2500 Hz.
std::vector<int16_t> RealisticSignal(int mode, int submode, int freq) {
    BenchChannel b(mode, submode, freq);
    std::u16string text;
    for (char c : std::string("cq cq cq de test test pse k 0123456789 the quick brown fox "))
        text.push_back(static_cast<char16_t>(c));
    b.tx.SetText(text);
    b.ch.StartTransmit();
    std::vector<int16_t> out;
    const int half = b.Modem<OliviaModem>()->p.fft_len / 2;
    while (out.size() < 20 * 8000) {
        b.ch.TransmitStep();
        out.insert(out.end(), b.enc()->out.get(), b.enc()->out.get() + half);
    }
    test::AddNoise(out, -6.0, 12345);
    return out;
}

void SetRealtime(benchmark::State& state, size_t samples_per_iteration) {
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(samples_per_iteration) / 8000.0,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

// One receive channel over the signal, in the sound card's 2000-sample blocks.
void BM_OliviaRx(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), submode = static_cast<int>(state.range(1));
    std::vector<int16_t> x = RealisticSignal(mode, submode, 24000);
    BenchChannel b(mode, submode, 24000);
    for (auto _ : state) {
        for (size_t i = 0; i + 2000 <= x.size(); i += 2000) b.ch.ReceiveBlock(x.data() + i, 2000);
        b.rx.Clear();
    }
    SetRealtime(state, x.size() / 2000 * 2000);
}
BENCHMARK(BM_OliviaRx)
    ->ArgNames({"mode", "submode"})
    ->ArgsProduct({{ModeOlivia}, {33010, 33011, 33012, 33013, 33014, 33015, 33016}})
    ->Args({ModeContestia, 33012})
    ->Args({ModeRttym, 33012})
    ->Unit(benchmark::kMillisecond);

// One receive channel between the receiver's bins (1508 Hz: half a bin off in the
// 250 and 1000 Hz submodes), where each spectrum is shifted and transformed on its own.
void BM_OliviaRxOffGrid(benchmark::State& state) {
    const int submode = static_cast<int>(state.range(0));
    std::vector<int16_t> x = RealisticSignal(ModeOlivia, submode, 1508 * 16);
    BenchChannel b(ModeOlivia, submode, 1508 * 16);
    for (auto _ : state) {
        for (size_t i = 0; i + 2000 <= x.size(); i += 2000) b.ch.ReceiveBlock(x.data() + i, 2000);
        b.rx.Clear();
    }
    SetRealtime(state, x.size() / 2000 * 2000);
}
BENCHMARK(BM_OliviaRxOffGrid)->ArgName("submode")->Arg(33014)->Arg(33016)->Unit(benchmark::kMillisecond);

// Ten receive channels of the same submode on one block (each at its own frequency).
void BM_OliviaRxTen(benchmark::State& state) {
    const int submode = static_cast<int>(state.range(0));
    std::vector<int16_t> x = RealisticSignal(ModeOlivia, submode, 24000);
    std::vector<std::unique_ptr<BenchChannel>> chans;
    for (int i = 0; i < 10; ++i) chans.push_back(std::make_unique<BenchChannel>(ModeOlivia, submode, 8000 + i * 5000));
    for (auto _ : state) {
        for (size_t i = 0; i + 2000 <= x.size(); i += 2000)
            for (auto& c : chans) c->ch.ReceiveBlock(x.data() + i, 2000);
        for (auto& c : chans) c->rx.Clear();
    }
    SetRealtime(state, x.size() / 2000 * 2000);
}
BENCHMARK(BM_OliviaRxTen)->ArgName("submode")->Arg(33012)->Arg(33016)->Unit(benchmark::kMillisecond);

// The transmitter: steps (without an audio engine) for 10 s of audio.
void BM_OliviaTx(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), submode = static_cast<int>(state.range(1));
    BenchChannel b(mode, submode, 24000);
    std::u16string text(4000, u'e');
    const int half = b.Modem<OliviaModem>()->p.fft_len / 2;
    const int steps = 10 * 8000 / half;
    b.ch.StartTransmit();
    for (auto _ : state) {
        b.tx.SetText(text);
        b.ch.TxReadPos = 0;
        for (int s = 0; s < steps; ++s) benchmark::DoNotOptimize(b.ch.TransmitStep());
        b.rx.Clear();
    }
    SetRealtime(state, static_cast<size_t>(steps) * half);
}
BENCHMARK(BM_OliviaTx)
    ->ArgNames({"mode", "submode"})
    ->Args({ModeOlivia, 33011})
    ->Args({ModeOlivia, 33012})
    ->Args({ModeOlivia, 33016})
    ->Args({ModeRttym, 33012})
    ->Unit(benchmark::kMillisecond);

}  // namespace
