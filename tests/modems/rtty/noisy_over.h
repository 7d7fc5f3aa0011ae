// An over as an operator hears it, for the receive tests of the keyed modems:
// seeded band noise for some seconds before and after the signal, the receiver
// tuned, squelched and with AFC as the operator set it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt::test {

struct Receiver {
    int mode, submode;
    int freq16;           // 1/16 Hz
    bool squelch = true;  // on at level 50
    bool afc = false;
};

// Our transmitter's over at freq16, at an eighth of full scale (room for the noise);
// with rsid, led by its mode's RSID burst.
inline std::vector<int16_t> OurOver(int mode, int submode, int freq16, const std::u16string& text, bool rsid = false,
                                    double max_seconds = 600) {
    StationFixture tx;
    tx.SetMode(tx.Active(), mode, submode);
    tx.Active()->TxFreq = freq16;
    tx.Active()->RsidTx = rsid;
    std::vector<int16_t> out;
    for (int16_t v : PlayTransmission(tx, text, max_seconds)) out.push_back(int16_t(v / 8));
    return out;
}

// pad_seconds of noise, the over, pad_seconds of noise; snr over the over (2500 Hz).
inline std::vector<int16_t> InNoise(const std::vector<int16_t>& over, double snr, uint32_t seed, int pad_seconds = 8) {
    const size_t pad = size_t(pad_seconds) * 8000;
    std::vector<int16_t> x(pad, 0);
    x.insert(x.end(), over.begin(), over.end());
    x.resize(x.size() + pad, 0);
    AddNoise(x, snr, seed, pad, pad + over.size());
    return x;
}

// Noise alone, as strong as around a 0 dB over of the given one's power.
inline std::vector<int16_t> NoiseAlone(int seconds, uint32_t seed, const std::vector<int16_t>& over) {
    std::vector<int16_t> x(size_t(seconds) * 8000, 0);
    AddWhiteNoise(x, MeanPower(over, 0, over.size()), 0.0, seed);
    return x;
}

// The samples moved in frequency by rate_hz_s hertz a second from their start:
// the analytic signal (a Blackman-windowed Hilbert FIR of 127 taps) turned by
// the drift's phase. Tones between 300 and 3700 Hz keep their level.
inline std::vector<int16_t> Drifted(const std::vector<int16_t>& x, double rate_hz_s) {
    constexpr int H = 63;
    std::vector<double> h(2 * H + 1, 0.0);
    for (int n = -H; n <= H; ++n)
        if (n % 2)
            h[size_t(n + H)] =
                2.0 / (M_PI * n) * (0.42 + 0.5 * std::cos(M_PI * n / H) + 0.08 * std::cos(2 * M_PI * n / H));
    std::vector<int16_t> y(x.size(), 0);
    for (size_t i = 0; i < x.size(); ++i) {
        double q = 0;
        for (int n = -H; n <= H; ++n) {
            const long j = long(i) - n;
            if (j >= 0 && j < long(x.size())) q += h[size_t(n + H)] * x[size_t(j)];
        }
        const double t = double(i) / 8000, phase = M_PI * rate_hz_s * t * t;
        const double v = x[i] * std::cos(phase) - q * std::sin(phase);
        y[i] = int16_t(std::lround(std::clamp(v, -32767.0, 32767.0)));
    }
    return y;
}

inline std::u16string Hear(const Receiver& r, const std::vector<int16_t>& x) {
    StationFixture rx;
    rx.SetMode(rx.Active(), r.mode, r.submode);
    Channel* ch = rx.Active();
    ch->RxFreq = r.freq16;
    ch->SquelchOn = r.squelch;
    ch->SquelchLevel = 50;
    ch->Afc = r.afc;
    rx.Receive(x);
    return rx.ReceivedText(0);
}

}  // namespace mt::test
