// Throughput of the enhanced PSK and MFSK receivers beside the standard ones: one channel
// fed a noisy over in 2000-sample blocks. The x_realtime counter is seconds of
// audio per CPU second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "modems/mfsk/mfsk.h"
#include "modems/psk/psk.h"
#include "modems/registry.h"
#include "testkit/bare_channel.h"

namespace {

using namespace mt;

constexpr int kRate = 8000;
constexpr int kBlock = 2000;
const char* kText = "CQ CQ CQ de the bench station, the quick brown fox jumps over the lazy dog 0123456789. ";

const std::vector<int16_t>& Signal(int submode) {
    static std::vector<int16_t> cache[4];
    std::vector<int16_t>& s = cache[submode - SubBpsk31];
    if (!s.empty()) return s;
    test::BareChannel tx(ModePsk, PskNew, submode);
    s = tx.Transmit(std::u16string(kText, kText + std::char_traits<char>::length(kText)));
    AddWhiteNoise(s, MeanPower(s, 0, s.size()), 0.0, 1);
    s.resize(s.size() / kBlock * kBlock);
    return s;
}

// One channel of the mode with the chosen receiver, fed the signal over and over.
void RunReceiver(benchmark::State& state, int mode, ModemConstructor ctor, int submode, const std::vector<int16_t>& s) {
    test::BareChannel rx(mode, ctor, submode);
    rx.ch.LoneModems = &AllModems();
    rx.ch.Receiver = state.range(1) ? ReceiverKind::Enhanced : ReceiverKind::Standard;
    rx.ch.SquelchOn = 1;
    rx.ch.Afc = 1;
    ChannelSetMode(&rx.ch);
    size_t pos = 0;
    for (auto _ : state) {
        rx.ch.ReceiveBlock(&s[pos], kBlock);
        pos = (pos + kBlock) % s.size();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_PskRxBy(benchmark::State& state) {
    const int submode = int(state.range(0));
    RunReceiver(state, ModePsk, PskNew, submode, Signal(submode));
}

// (submode, 0 standard / 1 enhanced)
BENCHMARK(BM_PskRxBy)->ArgsProduct({{SubBpsk31, SubBpsk63, SubBpsk125, SubQpsk31}, {0, 1}});

const std::vector<int16_t>& MfskSignal(int mode) {
    static std::vector<int16_t> cache[2];
    std::vector<int16_t>& s = cache[mode == ModeMfsk8];
    if (!s.empty()) return s;
    test::BareChannel tx(mode, MfskNew);
    s = tx.Transmit(std::u16string(kText, kText + std::char_traits<char>::length(kText)));
    AddWhiteNoise(s, MeanPower(s, 0, s.size()), 0.0, 1);
    s.resize(s.size() / kBlock * kBlock);
    return s;
}

void BM_MfskRxBy(benchmark::State& state) {
    const int mode = int(state.range(0));
    RunReceiver(state, mode, MfskNew, 0, MfskSignal(mode));
}

// (mode, 0 standard / 1 enhanced)
BENCHMARK(BM_MfskRxBy)->ArgsProduct({{ModeMfsk16, ModeMfsk8}, {0, 1}});

}  // namespace
