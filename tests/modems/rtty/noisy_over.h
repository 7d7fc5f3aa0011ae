// An over as an operator hears it, for the receive tests of the keyed modems:
// seeded band noise for some seconds before and after the signal, the receiver
// tuned, squelched and with AFC as the operator set it.
#pragma once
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
inline std::vector<int16_t> OurOver(int mode, int submode, int freq16, const std::u16string& text, bool rsid = false) {
    StationFixture tx;
    tx.SetMode(tx.Active(), mode, submode);
    tx.Active()->TxFreq = freq16;
    tx.Active()->RsidTx = rsid;
    std::vector<int16_t> out;
    for (int16_t v : PlayTransmission(tx, text)) out.push_back(int16_t(v / 8));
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
