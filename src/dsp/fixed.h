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
#pragma once
#include <cstdint>

namespace mt {

// 2^32 / 128000 rounded down: phase step per sample for 1/16 Hz at 8000 samples/s.
inline constexpr uint32_t kPhasePerSixteenthHz = 33554;

// Full sine table: 4096 entries for one turn (Q15). Built once; returns 0 if it
// cannot be allocated, 1 otherwise. Building again is a no-op.
int sine_table_build();
void sine_table_release();
// The table; must not be read before sine_table_build() succeeded.
const int16_t* sine_table();

// Quarter-wave table: 257 entries (Q15). Built on first channel initialisation;
// building again is a no-op.
void quarter_table_build();
void quarter_table_release();
const int16_t* quarter_table();

// Q15 sine at index * 2pi/1024; only the 10 low bits of index are used.
int quarter_sine(int index);
// Interpolated sine of a 32-bit phase, Q29.
int32_t phase_sine_q29(uint32_t phase);
// Q15 sine of a 32-bit phase, limited to -32767..32767. The one oscillator.
int nco_sin(uint32_t phase);
inline int nco_cos(uint32_t phase) { return nco_sin(phase + 0x40000000u); }
// out[0] = sample*sin(phase), out[1] = sample*cos(phase) (32-bit products).
void mix_down(int sample, uint32_t phase, int32_t out[2]);
// a*sin(phase) + b*cos(phase), 32-bit wrap-around.
int32_t mix_up(int32_t a, int32_t b, uint32_t phase);
// Angle of the vector (x, y), 65536 per turn.
int fixed_atan2(int32_t y, int32_t x);
// floor(sqrt(u)) over the full 32-bit range.
uint32_t isqrt32(uint32_t u);
// 10*log10(u) in Q16; 0 for u = 0. Inputs must stay below 2^31.
int32_t db10_q16(uint32_t u);
int bit_count(uint32_t u);
// The binary number whose Gray code is u (8 bits used).
int gray_decode8(int u);

}  // namespace mt
