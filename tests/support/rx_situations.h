// What a receiver meets on the band, built for the tests: an over with band noise
// before and after it, noise alone, digital silence. Noise is seeded white Gaussian
// noise; its level is given as the over's SNR in 2500 Hz.
#pragma once
#include <cstdint>
#include <vector>

namespace mt::test {

// The over with before_s seconds of noise before it and after_s after it; the noise
// runs through the over too, at snr_db against the over's keyed part.
std::vector<int16_t> OverInNoise(const std::vector<int16_t>& over, double before_s, double after_s,
                                 double snr_db, uint32_t seed);

// seconds of noise alone, of the level a band gives around a signal of half scale
// (a modem's transmit level) received at snr_db.
std::vector<int16_t> NoiseAlone(double seconds, double snr_db, uint32_t seed);

// Digital silence, seconds long, then the over: a recording that starts before the
// station keys up.
std::vector<int16_t> AfterSilence(const std::vector<int16_t>& over, double silence_s);

inline constexpr int kRate = 8000;

}  // namespace mt::test
