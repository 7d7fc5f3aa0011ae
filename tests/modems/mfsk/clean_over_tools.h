// A clean over with band noise before and after it, and the same noise without the
// over, for checking what an over adds to a receiver's printout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt::test {

inline constexpr double kCleanOverNoiseSeconds = 8;

struct OverAndNoise {
    std::vector<int16_t> with;     // the over at an eighth of full scale inside the noise
    std::vector<int16_t> without;  // the same noise, the over taken out
};

inline OverAndNoise CleanOverInNoise(const ModemKind& k, const std::u16string& text, int freq, double snr,
                                     uint32_t seed) {
    std::vector<int16_t> over = SendOver(k, text, freq);
    for (int16_t& v : over) v = int16_t(v / 8);  // room for the noise
    OverAndNoise r;
    r.with = OverInNoise(over, kCleanOverNoiseSeconds, kCleanOverNoiseSeconds, snr, seed);
    r.without = r.with;
    const size_t lead = size_t(kCleanOverNoiseSeconds * kRate);
    for (size_t i = 0; i < over.size(); ++i) r.without[lead + i] = int16_t(r.without[lead + i] - over[i]);
    return r;
}

// What the over added: the printout with it, from the first character that differs
// from the printout of the same noise without it, up to the end of the text.
inline std::u16string OverPart(const std::u16string& with, const std::u16string& without, const std::u16string& text) {
    size_t p = 0;
    while (p < with.size() && p < without.size() && with[p] == without[p]) ++p;
    const std::u16string part = with.substr(p);
    const size_t at = part.find(text);
    return at == std::u16string::npos ? part : part.substr(0, at + text.size());
}

}  // namespace mt::test
