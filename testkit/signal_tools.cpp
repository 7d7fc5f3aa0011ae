/*
 * Thin test-side wrappers over the simulator's noise and error measures, plus conversions between
 * byte and UTF-16 text.
 */
#include "testkit/signal_tools.h"

#include <algorithm>

#include "headless/channel_sim.h"

namespace mt::test {

void AddNoise(std::vector<int16_t>& samples, double snr_db, uint32_t seed, size_t key_begin, size_t key_end) {
    // Only the pair of defaults starts the search; any other bounds are used as given.
    if (key_begin == 0 && key_end == SIZE_MAX) KeyedRange(samples, &key_begin, &key_end);
    AddWhiteNoise(samples, MeanPower(samples, key_begin, key_end), snr_db, seed);
}

// The mt:: prefix matters: unqualified, the call would find this function and recurse.
size_t EditDistance(const std::u16string& a, const std::u16string& b) { return mt::EditDistance(a, b); }

double CharErrorRate(const std::u16string& sent, const std::u16string& received) {
    return mt::CharErrorRate(sent, received);
}

double TextErrorRate(const std::u16string& sent, const std::u16string& received) {
    return mt::StretchErrorRate(sent, received);
}

std::u16string U16(const std::string& ascii) {
    std::u16string out;
    // The unsigned char keeps byte 0xE9 at U+00E9 instead of sign-extending it to 0xFFE9.
    for (unsigned char c : ascii) out.push_back(char16_t(c));
    return out;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(char(c & 0xFF));
    return out;
}

std::u16string PrintableAscii() {
    std::u16string s;
    for (char16_t c = 32; c < 127; ++c) s.push_back(c);
    return s;
}

}  // namespace mt::test
