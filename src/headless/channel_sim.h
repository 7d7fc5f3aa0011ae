// The band between two stations, simulated: white Gaussian noise at a given SNR,
// and the error count between what was sent and what was received.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mt {

// [begin, end) of the keyed part: from the first to the last non-zero sample.
void KeyedRange(const std::vector<int16_t>& samples, size_t* begin, size_t* end);
// Mean power of samples[begin, end).
double MeanPower(const std::vector<int16_t>& samples, size_t begin, size_t end);

// Adds seeded white Gaussian noise, flat from 0 to rate/2, such that signal_power over
// the noise power in a 2500 Hz bandwidth is snr_db. Results are clamped to 16 bits.
void AddWhiteNoise(std::vector<int16_t>& samples, double signal_power, double snr_db, uint32_t seed, int rate = 8000);

// As AddWhiteNoise, with the signal power measured over samples[key_begin, key_end),
// but first lowers the level of the whole signal where the noise would otherwise
// clip at 16 bits (noise deviation at most 32767/5): the SNR stays as asked.
void AddNoiseWithHeadroom(std::vector<int16_t>& samples, size_t key_begin, size_t key_end, double snr_db, uint32_t seed,
                          int rate = 8000);

// Levenshtein distance, and that distance over the length of the sent text.
size_t EditDistance(const std::u16string& a, const std::u16string& b);
double CharErrorRate(const std::u16string& sent, const std::u16string& received);
// Edit distance between the sent text and the stretch of the received text that
// matches it best, over the sent length: what a receiver printed from noise before
// or after the transmission is not counted, every error within it is.
double StretchErrorRate(const std::u16string& sent, const std::u16string& received);

}  // namespace mt
