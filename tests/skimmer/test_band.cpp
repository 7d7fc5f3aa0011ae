/*
 * Builds seeded test bands from lists of stations. Each station's text goes through a real modem
 * at 8000 samples/s, is scaled against a fixed noise power to reach its SNR, and is added to a
 * floating-point mix at its start time. Noise is added last, over the whole mix, and the sum is
 * rounded and clamped to 16 bits. MakeWideband does the same at 48000 samples/s, after shifting
 * and upsampling each station. RandomStations produces lists for either, taking its levels from
 * ThresholdDb.
 */
#include "test_band.h"

#include <cmath>
#include <complex>
#include <memory>
#include <random>

#include "common/modes.h"
#include "headless/channel_sim.h"
#include "modems/cw/cw.h"
#include "modems/psk/psk.h"
#include "modems/rtty/rtty.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::test {

std::string CqText(const std::string& call) { return "CQ CQ CQ DE " + call + " " + call + " " + call + " PSE K "; }

// There is no default case, so a compiler can warn when a new kind lacks a threshold.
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

// Starts from BPSK31 settings, which the other kinds override. Mode, submode and constructor must
// be changed together, as they describe one modem.
std::vector<int16_t> Transmit(const TestStation& s) {
    int mode = ModePsk, sub = SubBpsk31;
    ModemConstructor ctor = PskNew;
    if (s.kind == skim::SignalKind::Bpsk63) sub = SubBpsk63;
    if (s.kind == skim::SignalKind::Rtty) mode = ModeRtty, sub = SubRttyHam45_170, ctor = RttyNew;
    if (s.kind == skim::SignalKind::Cw) mode = ModeCw, sub = 0, ctor = CwNew;
    BareChannel b(mode, ctor, sub);
    // TxFreq is in 1/16 Hz: 700 Hz becomes 11200.
    b.ch.TxFreq = int(std::lround(s.hz * 16));
    if (s.kind == skim::SignalKind::Cw) {
        b.ch.CwTxSpeed = s.wpm;
        // The speed is set after the channel was built, so the modem is configured again before it
        // sends.
        b.ch.ReconfigureModem();
    }
    const std::string text = " " + (s.text.empty() ? CqText(s.call) : s.text);
    return b.Transmit(U16(text));
}

// The mean power from the first keyed sample to the last, as the receivers'
// thresholds are measured: a CW over's gaps count, its carrier alone is about
// 3 dB stronger.
double Power(const std::vector<int16_t>& v) {
    size_t begin = 0, end = 0;
    KeyedRange(v, &begin, &end);
    // An over with nothing keyed gives 0; MakeBand raises that to 1 before dividing.
    return end > begin ? MeanPower(v, begin, end) : 0;
}

}  // namespace

std::vector<int16_t> MakeBand(const std::vector<TestStation>& stations, double seconds, uint32_t seed) {
    std::vector<double> mix(size_t(seconds * 8000), 0.0);
    // Noise of a fixed power in 2500 Hz: every station is scaled to it.
    constexpr double kNoise2500 = 300.0 * 300.0;  // noise power in 2500 Hz
    for (const TestStation& s : stations) {
        std::vector<int16_t> tx = Transmit(s);
        // The square root turns a power ratio into an amplitude factor. At 0 dB the target power
        // is 90000, an RMS of 300, so an over with an RMS of 3000 gets a gain of 0.1.
        const double gain = std::sqrt(kNoise2500 * std::pow(10.0, s.snr_db / 10) / std::max(Power(tx), 1.0));
        const size_t at = size_t(s.start_s * 8000);
        // The band grows rather than cutting off a late or long over.
        if (mix.size() < at + tx.size()) mix.resize(at + tx.size(), 0.0);
        for (size_t i = 0; i < tx.size(); ++i) mix[at + i] += gain * tx[i];
    }
    // White noise flat to 4000 Hz: 4000/2500 times the power in 2500 Hz.
    std::mt19937 rng(seed);
    // The variance is 90000 * 1.6 = 144000, a deviation of about 379 per sample.
    std::normal_distribution<double> g(0.0, std::sqrt(kNoise2500 * 4000.0 / 2500.0));
    std::vector<int16_t> out(mix.size());
    // Clamped before the cast, because a sum beyond 16 bits would not survive the conversion.
    for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::clamp(std::lround(mix[i] + g(rng)), -32767L, 32767L));
    return out;
}

std::vector<int16_t> MakeWideband(const std::vector<TestStation>& stations, double seconds, uint32_t seed) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kNoise2500 = 300.0 * 300.0;
    constexpr int kTaps = 63;
    std::vector<double> h(kTaps);
    // Blackman-windowed sinc with a 400 Hz cutoff. At the centre tap, i = 31, t is 0 and the
    // quotient would be 0/0, so its limit 2 * fc is used. The taps need no normalising, as the
    // gain is computed from the filtered signal.
    for (int i = 0; i < kTaps; ++i) {
        const double t = i - (kTaps - 1) / 2.0, fc = 400.0 / 8000;
        const double sinc = t == 0 ? 2 * fc : std::sin(2 * kPi * fc * t) / (kPi * t);
        h[size_t(i)] =
            sinc * (0.42 - 0.5 * std::cos(2 * kPi * i / (kTaps - 1)) + 0.08 * std::cos(4 * kPi * i / (kTaps - 1)));
    }
    std::vector<double> mix(size_t(seconds * 48000), 0.0);
    for (const TestStation& st : stations) {
        // Sent at 2000 Hz, brought to 0 Hz (times (-j)^m), low-passed: the station alone, complex.
        TestStation at2k = st;
        // 2000 Hz is a quarter of the sample rate, so the shift to 0 Hz needs only the four exact
        // factors in rot. The mirror half of the real signal lands at -4000 Hz, where the filter
        // removes it.
        at2k.hz = 2000;
        const std::vector<int16_t> tx = Transmit(at2k);
        std::vector<std::complex<double>> z(tx.size()), y(tx.size());
        const std::complex<double> rot[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
        for (size_t m = 0; m < tx.size(); ++m) z[m] = double(tx[m]) * rot[m & 3];
        for (size_t m = 0; m < tx.size(); ++m) {
            std::complex<double> acc = 0;
            for (int k = 0; k < kTaps && size_t(k) <= m; ++k) acc += h[size_t(k)] * z[m - size_t(k)];
            y[m] = acc;
        }
        // Six times as many samples (linear between), moved up to the station's frequency, real part.
        std::vector<double> wide(tx.size() * 6);
        const std::complex<double> step = std::polar(1.0, 2 * kPi * st.hz / 48000);
        std::complex<double> osc = 1;
        double power = 0;
        for (size_t n = 0; n < wide.size(); ++n) {
            const size_t m = n / 6;
            const double f = double(n % 6) / 6;
            const std::complex<double> v = m + 1 < y.size() ? y[m] * (1 - f) + y[m + 1] * f : y[m];
            // Removing the mirror half halved the amplitude; the factor 2 restores it.
            wide[n] = 2 * (v * osc).real();
            osc *= step;
            // Repeated multiplication lets the oscillator's magnitude drift, so it is brought back
            // to 1 every 1024 samples.
            if ((n & 1023) == 0) osc /= std::abs(osc);
            power += wide[n] * wide[n];
        }
        size_t begin = 0, end = 0;
        KeyedRange(tx, &begin, &end);
        // The keyed range was found at 8000 samples/s, hence the factor 6 for the upsampled
        // length.
        power /= std::max<double>(1, double(end - begin) * 6);
        const double gain = std::sqrt(kNoise2500 * std::pow(10.0, st.snr_db / 10) / std::max(power, 1.0));
        const size_t at = size_t(st.start_s * 48000);
        if (mix.size() < at + wide.size()) mix.resize(at + wide.size(), 0.0);
        for (size_t n = 0; n < wide.size(); ++n) mix[at + n] += gain * wide[n];
    }
    std::mt19937 rng(seed);
    // The noise now spans 24000 Hz, so its variance is 9.6 * 90000 = 864000. That is 36 per Hz,
    // the same density as in MakeBand, and an SNR means the same in both.
    std::normal_distribution<double> g(0.0, std::sqrt(kNoise2500 * 24000.0 / 2500.0));
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::clamp(std::lround(mix[i] + g(rng)), -32767L, 32767L));
    return out;
}

std::vector<TestStation> RandomStations(int count, double margin_db, uint32_t seed, double spread_s) {
    // One generator feeds every choice, so adding or reordering draws changes the stations a given
    // seed produces.
    std::mt19937 rng(seed);
    std::vector<TestStation> v;
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<int> slots;
    // Fourteen slots, 300 to 3550 Hz.
    for (int f = 300; f <= 3700; f += 250) slots.push_back(f);
    std::shuffle(slots.begin(), slots.end(), rng);
    for (int i = 0; i < count; ++i) {
        TestStation s;
        s.kind = skim::SignalKind(rng() % 4);
        // The first fourteen stations get different slots and, with up to 20 Hz of offset either
        // way, stay at least 210 Hz apart. From the fifteenth on, slots repeat and stations may
        // overlap. The remainder becomes a double before 20 is subtracted, so it cannot wrap below
        // zero.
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
