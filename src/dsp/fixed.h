// Fixed-point number formats, the two sine tables and the oscillator.
//
// Formats used throughout the core:
//   audio sample      int16, full scale 32767
//   Q15               32767 stands for 1.0
//   oscillator phase  uint32, 2^32 = one turn (0x40000000 = quarter turn)
//   frequency         int32, 1/16 Hz (24000 = 1500 Hz)
//   phase increment   frequency * kPhasePerSixteenthHz per sample at 8000 samples/s
//   angle             65536 per turn, signed results in -32768..32767
//   level             dB * 65536 (Q16)
//
// Both sine tables are computed at compile time and live in read-only storage,
// so no code (and no static initialiser of another file) can ever read them
// before they exist. The build/release calls remain for the start-up and
// shutdown sequence; building any number of times gives the same tables.
#pragma once
#include <cstdint>

namespace mt {

// 2^32 / 128000 rounded down: phase step per sample for 1/16 Hz at 8000 samples/s.
inline constexpr uint32_t kPhasePerSixteenthHz = 33554;

inline constexpr int kSineTableSize = 4096;    // entries per turn
inline constexpr int kQuarterTableSize = 257;  // a quarter turn, both ends included

// Full sine table: entry i = sin(2 pi i / 4096) in Q15 (cosine of i is entry i + 1024).
struct SineTable {
    int16_t v[kSineTableSize];
};
// Quarter-wave table: entry i = sin(pi i / 512) in Q15 for i = 0..255, entry 256 = 32767.
struct QuarterTable {
    int16_t v[kQuarterTableSize];
};
extern const SineTable kSineTable;
extern const QuarterTable kQuarterTable;

// Compile-time sine of an angle in 0..pi, evaluated in extended precision so that
// rounding to double gives the library sine of the same angle; and its Q15 value as
// every sine table holds it: sin(angle) * 32767 + 0.5, truncated, at most 32767.
constexpr double const_sin(double angle) {
    constexpr long double kPi = 3.14159265358979323846264338327950288L;
    long double x = angle;
    if (x > kPi / 2) x = kPi - x;
    long double x2 = x * x, term = x, sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x2 / static_cast<long double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return static_cast<double>(sum);
}
constexpr int16_t q15_sine(double angle) {
    double v = const_sin(angle) * 32767.0 + 0.5;
    int e = static_cast<int>(v);
    return static_cast<int16_t>(e > 32767 ? 32767 : e);
}

// Returns 1: the table always exists. Building again is a no-op.
int sine_table_build();
void sine_table_release();
const int16_t* sine_table();

// Building again is a no-op.
void quarter_table_build();
void quarter_table_release();
const int16_t* quarter_table();

// Q15 sine at index * 2pi/1024; only the 10 low bits of index are used.
// Bits 0..7 index the rising quarter, bit 8 mirrors it, bit 9 negates.
inline int quarter_sine(int index) {
    int k = index & 0xFF;
    if (index & 0x100) k = 256 - k;
    int v = kQuarterTable.v[k];
    return (index & 0x200) ? -v : v;
}

// Interpolated sine of a 32-bit phase, Q29: top 10 bits pick the table interval,
// the next 22 bits (rounded to a Q14 fraction 0..16384) weight its two ends.
inline int32_t phase_sine_q29(uint32_t phase) {
    int i0 = static_cast<int>(phase >> 22);
    int s0 = quarter_sine(i0);
    int s1 = quarter_sine(i0 + 1);  // 1023 + 1 wraps through the ignored bit 10
    int frac = static_cast<int>(((phase & 0x3FFFFFu) + 127u) >> 8);
    return frac * s1 + (16384 - frac) * s0;
}

// Q15 sine of a 32-bit phase, limited to -32767..32767. The one oscillator.
inline int nco_sin(uint32_t phase) {
    int v = (phase_sine_q29(phase) + 8191) >> 14;  // Q29 -> Q15, rounded
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    return v;
}
inline int nco_cos(uint32_t phase) { return nco_sin(phase + 0x40000000u); }

// out[0] = sample*sin(phase), out[1] = sample*cos(phase) (32-bit products, wrap-around).
inline void mix_down(int sample, uint32_t phase, int32_t out[2]) {
    out[0] = static_cast<int32_t>(static_cast<uint32_t>(sample) * static_cast<uint32_t>(nco_sin(phase)));
    out[1] = static_cast<int32_t>(static_cast<uint32_t>(sample) * static_cast<uint32_t>(nco_cos(phase)));
}

// a*sin(phase) + b*cos(phase), 32-bit wrap-around.
inline int32_t mix_up(int32_t a, int32_t b, uint32_t phase) {
    uint32_t s = static_cast<uint32_t>(a) * static_cast<uint32_t>(nco_sin(phase));
    uint32_t c = static_cast<uint32_t>(b) * static_cast<uint32_t>(nco_cos(phase));
    return static_cast<int32_t>(s + c);
}

// Angle of the vector (x, y), 65536 per turn, in -32768..32767; 0 for (0, 0).
// Intermediates are 64-bit, so every int32 input gives the rotation result
// without overflow (inputs that fit the 32-bit form give the same result).
int fixed_atan2(int32_t y, int32_t x);
// floor(sqrt(u)) over the full 32-bit range.
uint32_t isqrt32(uint32_t u);
// 10*log10(u) in Q16 with a 6-bit mantissa (error below 0.07 dB); 0 for u = 0.
// Valid over the full unsigned 32-bit range.
int32_t db10_q16(uint32_t u);
// Number of one bits.
inline int bit_count(uint32_t u) {
    u = (u & 0x55555555u) + ((u >> 1) & 0x55555555u);
    u = (u & 0x33333333u) + ((u >> 2) & 0x33333333u);
    u = (u & 0x0F0F0F0Fu) + ((u >> 4) & 0x0F0F0F0Fu);
    u = (u & 0x00FF00FFu) + ((u >> 8) & 0x00FF00FFu);
    return static_cast<int>((u & 0xFFFFu) + (u >> 16));
}
// The binary number whose Gray code is u (8 bits used).
int gray_decode8(int u);

}  // namespace mt
