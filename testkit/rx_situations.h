// What a receiver meets on the band, built for tests and benchmarks: an over with band noise
// before and after it, noise alone, digital silence. Noise is seeded white Gaussian
// noise; its level is given as the over's SNR in 2500 Hz.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/channel.h"

namespace mt::test {

// The over with before_s seconds of noise before it and after_s after it; the noise
// runs through the over too, at snr_db against the over's keyed part.
std::vector<int16_t> OverInNoise(const std::vector<int16_t>& over, double before_s, double after_s, double snr_db,
                                 uint32_t seed);

// seconds of noise alone, of the level a band gives around a signal of half scale
// (a modem's transmit level) received at snr_db.
std::vector<int16_t> NoiseAlone(double seconds, double snr_db, uint32_t seed);

// Digital silence, seconds long, then the over: a recording that starts before the
// station keys up.
std::vector<int16_t> AfterSilence(const std::vector<int16_t>& over, double silence_s);

inline constexpr int kRate = 8000;

// A modem as a receiver sees it: mode, constructor, submode.
struct ModemKind {
    const char* name;
    int mode;
    ModemConstructor ctor;
    int submode;
};

// The samples of one whole over of text sent by a bare channel of that kind at
// freq (1/16 Hz).
std::vector<int16_t> SendOver(const ModemKind& k, const std::u16string& text, int freq = 24000);

// The receiver's switches as an operator sets them.
struct RxSettings {
    int squelch = 0, level = 50;
    int afc = 0;
    int freq = 24000;  // 1/16 Hz
};
// What a bare channel of that kind prints from the samples; *end_freq gets its
// RxFreq afterwards.
std::u16string Hear(const ModemKind& k, const std::vector<int16_t>& samples, const RxSettings& s,
                    int* end_freq = nullptr);

// The text without the line breaks and spaces a mode sends around an over.
std::u16string Trimmed(const std::u16string& text);

}  // namespace mt::test
