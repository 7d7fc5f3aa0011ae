// The RSID burst's tones as sent: tone 0 seven tone spacings below the carrier,
// where other stations put it and read it back.
#include "dsp/fixed.h"
#include "rsid/rsid.h"

namespace mt {

int rsid_symbol_samples(uint32_t* phase, int v, int tx_freq, bool last, int16_t* out) {
    // (v * 172 + TxFreq - 1204) * 33554 per sample, in 32-bit wrap-around arithmetic.
    const uint32_t step =
        static_cast<uint32_t>(v * kRsidToneSpacing + tx_freq - kRsidTone0Offset) * kPhasePerSixteenthHz;
    uint32_t p = *phase;
    int i = 0;
    for (; i < kRsidToneSamples; ++i) {
        out[i] = static_cast<int16_t>(nco_sin(p) >> 1);  // half scale
        p += step;
    }
    if (last) {
        // Raised-cosine fade: (sin(e) + 1) / 2 from 1 down to 0 over half a turn.
        uint32_t e = 0x40000000u;
        for (; i < kRsidToneSamples + kRsidToneFadeSamples; ++i) {
            out[i] = static_cast<int16_t>((nco_sin(p) * (nco_sin(e) + 32767)) >> 17);
            p += step;
            e += 0x01000000u;
        }
    }
    *phase = p;
    return i;
}

}  // namespace mt
