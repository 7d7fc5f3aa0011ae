// A test text for the MFSK tests; the shared tools come from tests/support.
#pragma once
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "common/modes.h"
#include "dsp/mfsk_varicode.h"
#include "platform/backends/memory_sound.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt::test {

// A plain-language test text of the kind operators send.
inline std::u16string QsoText() {
    const std::string s =
        "Good evening and thanks for the call. Name here is Alex, QTH is a small town near the coast, "
        "locator IO80. Rig is a 100 watt transceiver into a dipole at 12 metres. The weather is cold "
        "and wet, 4 degrees. How copy? Over to you. 73 and hope to meet again on 20 or 40 metres!";
    return std::u16string(s.begin(), s.end());
}

// MFSK as other stations send it, written from the on-air description and not from
// the modem: varicode words through the K=7 code (0x6d, 0x4f), groups of S coded bits
// with element r delayed D*r symbols, the inverse Gray map, and T continuous-phase
// tones one spacing apart centred on the carrier (tone 0 (T-1)/2 spacings below it):
// MFSK16 16 tones of 512 samples, D = 10; MFSK8 32 tones of 1024 samples, D = 5.
// carrier_hz(t) gives the carrier at t seconds (a drifting station); the audio is at
// 8000 samples/s, peak `amplitude`.
inline std::vector<double> ReferenceMfsk(int mode, const std::u16string& text,
                                         const std::function<double(double)>& carrier_hz, double amplitude) {
    const bool m8 = mode == ModeMfsk8;
    const int symbol_len = m8 ? 1024 : 512, bits_per = m8 ? 5 : 4, depth = m8 ? 5 : 10;
    const double spacing = 8000.0 / symbol_len, centre = ((1 << bits_per) - 1) / 2.0;
    std::string bits(48, '0');  // preamble
    for (char16_t c : text) bits += mfsk_varicode_word(c);
    // A 1 ends the last word; the zeros flush the interleaver and the decoder.
    bits += "1" + std::string(200, '0');
    unsigned state = 0;
    std::vector<int> coded;
    for (char b : bits) {
        state = ((state << 1) | unsigned(b == '1')) & 0x7f;
        coded.push_back(__builtin_popcount(state & 0x6d) & 1);
        coded.push_back(__builtin_popcount(state & 0x4f) & 1);
    }
    std::vector<std::deque<int>> lines(bits_per);  // element r leaves depth*r groups later
    for (int r = 0; r < bits_per; ++r) lines[r].assign(size_t(depth * r), 0);
    std::vector<double> out;
    double phase = 0;
    for (size_t g = 0; g + bits_per <= coded.size(); g += bits_per) {
        int d = 0;
        for (int r = 0; r < bits_per; ++r) {
            lines[r].push_back(coded[g + r]);
            d = d * 2 + lines[r].front();
            lines[r].pop_front();
        }
        int tone = 0;
        for (int x = d; x; x >>= 1) tone ^= x;  // inverse Gray
        for (int n = 0; n < symbol_len; ++n) {
            const double f = carrier_hz(double(out.size()) / 8000) + (tone - centre) * spacing;
            out.push_back(amplitude * std::sin(phase));
            phase += 2 * M_PI * f / 8000.0;
        }
    }
    return out;
}

// `audio` with `noise_s` seconds of band noise before and after it, at snr_db over
// the audio's own span.
inline std::vector<int16_t> WithNoiseAround(const std::vector<double>& audio, double noise_s, double snr_db,
                                            uint32_t seed) {
    std::vector<int16_t> x(size_t(noise_s * 8000), 0);
    const size_t begin = x.size();
    for (double v : audio) x.push_back(int16_t(std::lround(v)));
    const size_t end = x.size();
    x.resize(end + size_t(noise_s * 8000), 0);
    AddNoise(x, snr_db, seed, begin, end);
    return x;
}

}  // namespace mt::test
