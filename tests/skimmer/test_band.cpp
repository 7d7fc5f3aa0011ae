#include "test_band.h"

#include <cmath>
#include <memory>
#include <random>

#include "engine/modes.h"
#include "modems/cw/cw.h"
#include "modems/psk/psk.h"
#include "modems/rtty/rtty.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::test {

std::string CqText(const std::string& call) { return "CQ CQ CQ DE " + call + " " + call + " " + call + " PSE K "; }

double ThresholdDb(skim::SignalKind k) {
    switch (k) {
    case skim::SignalKind::Bpsk31: return -11;
    case skim::SignalKind::Bpsk63: return -8;
    case skim::SignalKind::Rtty: return -5;
    case skim::SignalKind::Cw: return -7;
    }
    return 0;
}

namespace {

std::vector<int16_t> Transmit(const TestStation& s) {
    int mode = ModePsk, sub = SubBpsk31;
    ModemConstructor ctor = PskNew;
    if (s.kind == skim::SignalKind::Bpsk63) sub = SubBpsk63;
    if (s.kind == skim::SignalKind::Rtty) mode = ModeRtty, sub = SubRttyHam45_170, ctor = RttyNew;
    if (s.kind == skim::SignalKind::Cw) mode = ModeCw, sub = 0, ctor = CwNew;
    BareChannel b(mode, ctor, sub);
    b.ch.TxFreq = int(std::lround(s.hz * 16));
    const std::string text = " " + (s.text.empty() ? CqText(s.call) : s.text);
    return b.Transmit(U16(text));
}

double Power(const std::vector<int16_t>& v) {
    double p = 0;
    size_t n = 0;
    for (int16_t x : v)
        if (x) p += double(x) * x, ++n;
    return n ? p / double(n) : 0;
}

}  // namespace

std::vector<int16_t> MakeBand(const std::vector<TestStation>& stations, double seconds, uint32_t seed) {
    std::vector<double> mix(size_t(seconds * 8000), 0.0);
    // Noise of a fixed power in 2500 Hz: every station is scaled to it.
    constexpr double kNoise2500 = 300.0 * 300.0;  // noise power in 2500 Hz
    for (const TestStation& s : stations) {
        std::vector<int16_t> tx = Transmit(s);
        const double gain = std::sqrt(kNoise2500 * std::pow(10.0, s.snr_db / 10) / std::max(Power(tx), 1.0));
        const size_t at = size_t(s.start_s * 8000);
        if (mix.size() < at + tx.size()) mix.resize(at + tx.size(), 0.0);
        for (size_t i = 0; i < tx.size(); ++i) mix[at + i] += gain * tx[i];
    }
    // White noise flat to 4000 Hz: 4000/2500 times the power in 2500 Hz.
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, std::sqrt(kNoise2500 * 4000.0 / 2500.0));
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::clamp(std::lround(mix[i] + g(rng)), -32767L, 32767L));
    return out;
}

std::vector<TestStation> RandomStations(int count, double margin_db, uint32_t seed, double spread_s) {
    std::mt19937 rng(seed);
    std::vector<TestStation> v;
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<int> slots;
    for (int f = 300; f <= 3700; f += 250) slots.push_back(f);
    std::shuffle(slots.begin(), slots.end(), rng);
    for (int i = 0; i < count; ++i) {
        TestStation s;
        s.kind = skim::SignalKind(rng() % 4);
        s.hz = slots[size_t(i) % slots.size()] + double(rng() % 41) - 20;
        s.snr_db = ThresholdDb(s.kind) + margin_db;
        std::string call;
        call += letters[rng() % 26];
        call += letters[rng() % 26];
        call += char('0' + rng() % 10);
        for (int k = 0; k < 3; ++k) call += letters[rng() % 26];
        s.call = call;
        s.start_s = std::uniform_real_distribution<double>(0.5, 0.5 + spread_s)(rng);
        v.push_back(s);
    }
    return v;
}

}  // namespace mt::test
