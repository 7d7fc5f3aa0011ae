// Throughput of the MFSK16 and MFSK8 receivers and transmitters, as a real-time
// factor: seconds of audio handled per CPU second ("realtime" counter).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"
#include "modems/mfsk/mfsk_modem.h"

namespace {

using mt::Channel;
using mt::HeadlessStation;

constexpr int kBlock = 2000;  // samples per sound-card buffer

// A transmission of plain text at 1500 Hz, received at 0 dB SNR (2500 Hz) and
// at a level that leaves the noise unclipped: what a receiver meets on the air.
const std::vector<int16_t>& Signal(int mode) {
    static std::vector<int16_t> cache[2];
    std::vector<int16_t>& x = cache[mode == mt::ModeMfsk8];
    if (!x.empty()) return x;
    HeadlessStation tx;
    tx.SetMode(tx.Active(), mode);
    std::vector<int16_t> played;
    tx.Transmit(u"CQ CQ de MT0XYZ MT0XYZ pse k. The quick brown fox jumps over the lazy dog 0123456789.", &played, 600);
    for (int16_t v : played) x.push_back(static_cast<int16_t>(v / 8));
    mt::AddWhiteNoise(x, mt::MeanPower(x, 0, x.size()), 0.0, 7);
    x.resize(x.size() / kBlock * kBlock);
    return x;
}

// channels receivers of the mode on the same input, each at its own frequency.
void RunReceive(benchmark::State& state, int mode, int channels) {
    const std::vector<int16_t>& x = Signal(mode);
    HeadlessStation rx;
    std::vector<Channel*> ch{rx.Active()};
    while (int(ch.size()) < channels) ch.push_back(rx.NewChannel());
    for (size_t i = 0; i < ch.size(); ++i) {
        rx.SetMode(ch[i], mode);
        ch[i]->RxFreq = 24000 + int(i) * 4000;  // 250 Hz apart; channel 0 on the signal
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

void BM_Mfsk16Receive(benchmark::State& state) { RunReceive(state, mt::ModeMfsk16, 1); }
void BM_Mfsk16ReceiveTenChannels(benchmark::State& state) { RunReceive(state, mt::ModeMfsk16, 10); }
void BM_Mfsk8Receive(benchmark::State& state) { RunReceive(state, mt::ModeMfsk8, 1); }
void BM_Mfsk8ReceiveTenChannels(benchmark::State& state) { RunReceive(state, mt::ModeMfsk8, 10); }
BENCHMARK(BM_Mfsk16Receive);
BENCHMARK(BM_Mfsk16ReceiveTenChannels);
BENCHMARK(BM_Mfsk8Receive);
BENCHMARK(BM_Mfsk8ReceiveTenChannels);

// The transmitter idling (varicode, encoder, interleaver, tone synthesis and
// the audio engine's volume scaling), one symbol per step.
void RunTransmit(benchmark::State& state, int mode) {
    HeadlessStation tx;
    Channel* ch = tx.Active();
    tx.SetMode(ch, mode);
    auto* m = dynamic_cast<mt::MfskModem*>(ch->modem.get());
    ch->StartTransmit();
    int64_t samples = 0;
    for (auto _ : state) {
        ch->TransmitStep();
        samples += m->symbol_len;
    }
    state.counters["realtime"] = benchmark::Counter(double(samples) / 8000.0, benchmark::Counter::kIsRate);
}
void BM_Mfsk16Transmit(benchmark::State& state) { RunTransmit(state, mt::ModeMfsk16); }
void BM_Mfsk8Transmit(benchmark::State& state) { RunTransmit(state, mt::ModeMfsk8); }
BENCHMARK(BM_Mfsk16Transmit);
BENCHMARK(BM_Mfsk8Transmit);

}  // namespace
