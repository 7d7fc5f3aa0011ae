// Throughput of the enhanced OLIVIA family receiver beside the standard one, as
// multiples of real time (seconds of audio at 8000 samples/s per CPU second,
// counter "x_realtime"): one channel over 20 s of text in band noise, in the sound
// card's 2000-sample blocks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "modems/olivia/olivia.h"
#include "modems/registry.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"

namespace {

using namespace mt;

// A station at a frequency with a fraction of a hertz (off the receivers' bins).
constexpr int kFreq = 1517 * 16 + 5;

std::vector<int16_t> Signal(int mode, int submode) {
    test::BareChannel tx(mode, OliviaNew, submode);
    tx.ch.RxFreq = tx.ch.TxFreq = kFreq;
    std::u16string text;
    for (char c : std::string("cq cq cq de test test pse k 0123456789 the quick brown fox "))
        text.push_back(static_cast<char16_t>(c));
    std::vector<int16_t> over = tx.Transmit(text);
    over.resize(20 * test::kRate);  // the over, or its first 20 s
    return test::OverInNoise(over, 0, 0, -6, 12345);
}

void BM_OliviaFamilyRx(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), submode = static_cast<int>(state.range(1));
    const ReceiverKind kind = state.range(2) ? ReceiverKind::Enhanced : ReceiverKind::Standard;
    const std::vector<int16_t> x = Signal(mode, submode);
    test::BareChannel b(mode, OliviaNew, submode);
    b.ch.LoneModems = &AllModems();
    b.ch.RxFreq = b.ch.TxFreq = kFreq;
    b.ch.Receiver = kind;
    ChannelSetMode(&b.ch);
    if ((b.ch.enhanced != nullptr) != (kind == ReceiverKind::Enhanced)) state.SkipWithError("receiver not installed");
    for (auto _ : state) {
        for (size_t i = 0; i + 2000 <= x.size(); i += 2000) b.ch.ReceiveBlock(x.data() + i, 2000);
        b.rx.Clear();
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(x.size() / 2000 * 2000) / 8000.0,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OliviaFamilyRx)
    ->ArgNames({"mode", "submode", "enhanced"})
    ->ArgsProduct({{ModeOlivia}, {33010, 33011, 33012, 33013, 33014, 33015, 33016}, {0, 1}})
    ->ArgsProduct({{ModeContestia, ModeRttym}, {33011, 33012, 33016}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
