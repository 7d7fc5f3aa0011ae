// Parameters of the OLIVIA family: the seven tone/bandwidth submodes, the three
// modes' character sizes and scrambling constants, and the symbol shape.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kOliviaSearchMargin = 8;                       // FFT bins (half a tone spacing each)
inline constexpr int kOliviaOffsets = 2 * kOliviaSearchMargin + 1;  // trial offsets -8..+8 bins
inline constexpr int kOliviaIntegration = 4;                        // blocks integrated per alignment
inline constexpr int kOliviaMaxBits = 5;                            // 32 tones
inline constexpr int kOliviaMaxBlock = 64;                          // OLIVIA: 64 symbols per block

// RTTYM shift states.
enum OliviaShift : int { kShiftLetters = 0, kShiftFigures = 1 };

struct OliviaSubmodeInfo {
    int number;        // menu number 33010..33016 (name: SubmodeName)
    int tones;         // T
    int bandwidth_hz;  // B
};

struct OliviaParams {
    int mode;  // 7 OLIVIA, 8 CONTESTIA, 9 RTTYM
    int submode;
    int tones;          // T
    int bandwidth_hz;   // B
    int bits;           // b = log2 T: bits per symbol, characters per block
    int char_bits;      // c: bits per character code
    int block_len;      // L = 2^(c-1): symbols per block, chips per character
    int fft_len;        // N, samples at 8000/s: one shaped symbol, the receiver's FFT
    int fft_log2;       // log2 N
    uint64_t scramble;  // scrambling code, bit 0 first
    int rotation;       // scrambling rotation per character
};

// The submode of that number, or nullptr when it is not one of the family's.
const OliviaSubmodeInfo* olivia_submode(int submode);
// Whether the mode is one of OLIVIA, CONTESTIA, RTTYM.
bool olivia_is_mode(int mode);
// Fills p for the mode and submode; returns 0 (p untouched) if either is foreign.
// N is computed from T and B: N = 2^(b + 7 - log2(B / 125)).
int olivia_params(int mode, int submode, OliviaParams* p);

// The N-point symbol shape times scale, in Q15 (floor(32767 * value + 0.5),
// limited to -32767..32767). Senders use scale 0.7, receivers 1.0.
void olivia_shape_q15(int n, double scale, int16_t* out);

}  // namespace mt
