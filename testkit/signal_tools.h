// Signal tools of the tests and benchmarks: seeded noise, error counting, text helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::test {

// Adds seeded white Gaussian noise, flat 0..4000 Hz at 8000 samples/s, such that the
// mean power of samples[key_begin, key_end) over the noise power in 2500 Hz is snr_db.
// By default the keyed part runs from the first to the last non-zero sample.
void AddNoise(std::vector<int16_t>& samples, double snr_db, uint32_t seed, size_t key_begin = 0,
              size_t key_end = SIZE_MAX);

// Levenshtein distance between two texts.
size_t EditDistance(const std::u16string& a, const std::u16string& b);
// Edit distance / length of the sent text (0 for identical, 1.0 cap not applied).
double CharErrorRate(const std::u16string& sent, const std::u16string& received);

// Edit distance between sent and the best-matching stretch of received, over the
// length of sent: what a receiver printed from noise around the text is free.
double TextErrorRate(const std::u16string& sent, const std::u16string& received);

std::u16string U16(const std::string& ascii);
std::string Narrow(const std::u16string& text);  // low bytes

// Every printable ASCII character, 32..126.
std::u16string PrintableAscii();

}  // namespace mt::test
