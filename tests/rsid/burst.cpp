/*
 * Synthesizes RSID bursts as 16-bit samples at 8000/s, framed by silence, and converts such
 * streams to 11025/s. A code number is first encoded into symbols and then takes the same path as
 * symbols given directly, which lets tests corrupt single symbols.
 */
#include "rsid/burst.h"

#include <algorithm>
#include <cmath>

#include "audio/resampler/resampler.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "rsid/rsid.h"

namespace mt::test {

std::vector<int16_t> Burst8000(const uint8_t* symbols, int tx_freq, bool reverse, double gain, int lead, int tail) {
    sine_table_build();
    quarter_table_build();
    std::vector<int16_t> out(lead, 0);
    // Carried from symbol to symbol, so each tone continues from the phase where the previous one
    // ended.
    uint32_t phase = 0;
    int16_t buf[kRsidLastSymbolSamples];
    for (int k = 0; k < kRsidSymbols; ++k) {
        // Mirroring flips the tone number within 0..15: symbol 3 is sent as 12.
        const int v = reverse ? 15 - symbols[k] : symbols[k];
        const int n = RsidSymbolSamples(&phase, v, tx_freq, k == kRsidSymbols - 1, buf);
        for (int i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(std::lround(buf[i] * gain)));
    }
    out.insert(out.end(), tail, 0);
    return out;
}

std::vector<int16_t> Burst8000(int code, int tx_freq, bool reverse, double gain, int lead, int tail) {
    uint8_t s[kRsidSymbols];
    rsid_encode(code, s);
    return Burst8000(s, tx_freq, reverse, gain, lead, tail);
}

std::vector<int16_t> To11025(const std::vector<int16_t>& in) {
    Resampler* r = ResamplerNew(4000, 1.378125);
    std::vector<int16_t> out;
    for (size_t pos = 0; pos < in.size(); pos += 2000) {
        const int n = static_cast<int>(std::min<size_t>(2000, in.size() - pos));
        const int16_t* y = nullptr;
        const int m = ResamplerProcess(r, in.data() + pos, n, &y);
        // Copied out before the next call or the free, as y points to samples this function does
        // not own.
        if (m > 0) out.insert(out.end(), y, y + m);
    }
    ResamplerFree(r);
    return out;
}

}  // namespace mt::test
