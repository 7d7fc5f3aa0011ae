// Throughput of the THROB and THROBX receivers and transmitters, as a real-time
// factor: seconds of audio handled per CPU second ("realtime" counter).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/snd_modem.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"
#include "modems/throb/throb_modem.h"

namespace {

using mt::Channel;
using mt::HeadlessStation;

constexpr int kBlock = 2000;  // samples per sound-card buffer

// A transmission at 1500 Hz received at 0 dB SNR (2500 Hz), noise unclipped.
std::vector<int16_t> Signal(int mode, int submode) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), mode, submode);
    std::vector<int16_t> played, x;
    tx.Transmit(u"CQ CQ DE MT0XYZ MT0XYZ PSE K", &played, 600);
    for (int16_t v : played) x.push_back(static_cast<int16_t>(v / 8));
    mt::AddWhiteNoise(x, mt::MeanPower(x, 0, x.size()), 0.0, 7);
    x.resize(x.size() / kBlock * kBlock);
    return x;
}

void RunReceive(benchmark::State& state, int mode, int submode, int channels) {
    const std::vector<int16_t> x = Signal(mode, submode);
    HeadlessStation rx;
    std::vector<Channel*> ch{rx.Active()};
    while (int(ch.size()) < channels) ch.push_back(rx.NewChannel());
    for (size_t i = 0; i < ch.size(); ++i) {
        rx.SetMode(ch[i], mode, submode);
        ch[i]->RxFreq = 24000 + int(i) * 2400;  // 150 Hz apart; channel 0 on the signal
        ch[i]->Afc = 1;
    }
    size_t pos = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        for (Channel* c : ch) c->ReceiveBlock(x.data() + pos, kBlock);
        pos = (pos + kBlock) % x.size();
        samples += kBlock;
    }
    state.counters["realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}

// args: mode, submode, channels
void BM_ThrobReceive(benchmark::State& state) {
    RunReceive(state, int(state.range(0)), int(state.range(1)), int(state.range(2)));
}
BENCHMARK(BM_ThrobReceive)
    ->ArgNames({"mode", "submode", "channels"})
    ->Args({mt::ModeThrob, mt::SubThrob1, 1})
    ->Args({mt::ModeThrob, mt::SubThrob2, 1})
    ->Args({mt::ModeThrob, mt::SubThrob4, 1})
    ->Args({mt::ModeThrobx, mt::SubThrob1, 1})
    ->Args({mt::ModeThrobx, mt::SubThrob2, 1})
    ->Args({mt::ModeThrobx, mt::SubThrob4, 1})
    ->Args({mt::ModeThrob, mt::SubThrob2, 10})
    ->Args({mt::ModeThrobx, mt::SubThrob2, 10});

// The transmitter idling: one symbol built into the scratch buffer and handed
// on in half-buffer pieces through the audio engine's volume scaling.
void BM_ThrobTransmit(benchmark::State& state) {
    HeadlessStation tx;
    Channel* ch = tx.Active();
    tx.SetMode(ch, int(state.range(0)), int(state.range(1)));
    const auto* m = dynamic_cast<const mt::ThrobModem*>(ch->modem.get());
    if (!m) {
        state.SkipWithError("no THROB modem");
        return;
    }
    tx.snd()->StagedRead = tx.snd()->StagedCount = 0;
    ch->StartTransmit();
    int64_t steps = 0, symbols = 0;
    for (auto _ : state) {
        const bool starts_symbol = tx.snd()->StagedCount == 0;
        ch->TransmitStep();
        symbols += starts_symbol;
        ++steps;
    }
    state.counters["realtime"] =
        benchmark::Counter(double(symbols) * m->symbol_len / 8000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThrobTransmit)
    ->ArgNames({"mode", "submode"})
    ->Args({mt::ModeThrob, mt::SubThrob1})
    ->Args({mt::ModeThrob, mt::SubThrob4})
    ->Args({mt::ModeThrobx, mt::SubThrob2});

}  // namespace
