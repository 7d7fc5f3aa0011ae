// Throughput of the PSK receivers and transmitters. Receive: one channel, and ten
// channels of the same submode, fed a noisy PSK signal in 2000-sample blocks.
// The x_realtime counter is seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/psk/psk.h"
#include "platform/memory/memory_text_pane.h"
#include "platform/sound_device.h"

namespace {

using namespace mt;

constexpr int kRate = 8000;
constexpr int kBlock = 2000;
const char* kText =
    "CQ CQ CQ de the bench station, the quick brown fox jumps over the lazy dog 0123456789. "
    "Name here is Sam, QTH is near the coast, rig runs fifty watts into a dipole. ";

// Plays the role of the sound card: keeps what the audio engine queues.
class CaptureStream : public SoundStream {
public:
    explicit CaptureStream(std::vector<int16_t>* out) : out_(out) {}
    int Queue(int, int16_t* data, int bytes) override {
        if (out_) out_->insert(out_->end(), data, data + bytes / 2);
        return 0;
    }
    int Start() override { return 0; }
    int Stop() override { return 0; }
    int Reset() override { return 0; }
    int Close() override { return 0; }

private:
    std::vector<int16_t>* out_;
};

// A channel with a PSK modem, a transmit pane and an audio engine output that is
// never full.
struct BenchChannel {
    SndModem snd;
    std::vector<int16_t> scratch = std::vector<int16_t>(kScratchSamples);
    std::vector<int16_t> ring = std::vector<int16_t>(16 * kBlock);
    MemoryTextPane tx_pane;
    Channel* ch = nullptr;

    BenchChannel(int submode, std::vector<int16_t>* capture) {
        quarter_table_build();
        ModemRegister(ModePsk, PskNew);
        snd.Scratch = scratch.data();
        snd.OutputMemory = ring.data();
        snd.OutputDevice = std::make_unique<CaptureStream>(capture);
        ch = ChannelNew(nullptr);
        ch->Submode = submode;
        ChannelSetMode(ch);
        ch->Snd = &snd;
        ch->TxWindow = &tx_pane;
    }
    ~BenchChannel() {
        ch->TxWindow = nullptr;
        ChannelFree(ch);
    }
    // One transmit step; the queue is emptied as a sound card would play it.
    int Step() {
        const int r = ch->TxStep(ch);
        snd.OutputQueued = 0;
        return r;
    }
};

// A whole transmission of kText at 1500 Hz with white noise 10 dB below the signal
// in 2500 Hz, the way a receiver meets it on the air.
const std::vector<int16_t>& Signal(int submode) {
    static std::vector<int16_t> cache[6];
    std::vector<int16_t>& s = cache[submode - 33030];
    if (!s.empty()) return s;
    BenchChannel tx(submode, &s);
    tx.tx_pane.SetText(std::u16string(kText, kText + std::char_traits<char>::length(kText)));
    tx.ch->TxStart(tx.ch);
    tx.ch->StopRequested = 1;
    while (tx.Step() >= 0) {
    }
    SndFlushOutput(&tx.snd);
    double power = 0;
    for (int16_t v : s) power += double(v) * v;
    power /= double(s.size());
    const double sigma = std::sqrt(power / std::pow(10.0, 1.0) * 4000.0 / 2500.0);
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, sigma);
    for (int16_t& v : s) v = int16_t(std::lround(std::clamp(v + noise(rng), -32768.0, 32767.0)));
    s.resize(s.size() / kBlock * kBlock);
    return s;
}

void RunReceivers(benchmark::State& state, int channels) {
    const int submode = int(state.range(0));
    const std::vector<int16_t>& s = Signal(submode);
    std::vector<std::unique_ptr<BenchChannel>> rx;
    for (int c = 0; c < channels; ++c) rx.push_back(std::make_unique<BenchChannel>(submode, nullptr));
    size_t pos = 0;
    for (auto _ : state) {
        for (auto& r : rx) r->ch->RxBlock(r->ch, &s[pos], kBlock);
        pos = (pos + kBlock) % s.size();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_PskRx(benchmark::State& state) { RunReceivers(state, 1); }
void BM_PskRx10(benchmark::State& state) { RunReceivers(state, 10); }

void BM_PskTx(benchmark::State& state) {
    BenchChannel tx(int(state.range(0)), nullptr);
    const std::u16string text(kText, kText + std::char_traits<char>::length(kText));
    tx.ch->TxStart(tx.ch);
    size_t samples = 0;
    for (auto _ : state) {
        if (tx.ch->TxReadPos >= tx.tx_pane.Length()) {  // keep the pane full of text
            tx.tx_pane.SetText(text);
            tx.ch->TxReadPos = 0;
        }
        const int before = tx.snd.OutputFill / 2 + tx.snd.OutputPos * kBlock;
        tx.Step();
        const int after = tx.snd.OutputFill / 2 + tx.snd.OutputPos * kBlock;
        samples += size_t((after - before + 16 * kBlock) % (16 * kBlock));
    }
    state.counters["x_realtime"] = benchmark::Counter(double(samples) / kRate, benchmark::Counter::kIsRate);
}

#define PSK_SUBMODES ->Arg(33030)->Arg(33031)->Arg(33032)->Arg(33033)->Arg(33034)->Arg(33035)
BENCHMARK(BM_PskRx) PSK_SUBMODES;
BENCHMARK(BM_PskRx10) PSK_SUBMODES;
BENCHMARK(BM_PskTx) PSK_SUBMODES;

}  // namespace
