// In-place fixed-point transforms on int16 arrays, twiddles from the full sine table
// (sine of 2 pi j / 4096 is entry j, cosine entry j + 1024). Every stage halves
// the data so that nothing overflows 16 bits.
//
// The real FFT and the window also take 8192 points (the waterfall's finest zoom).
// Sizes up to 4096 run exactly as before; at 8192 the last stage needs twiddles
// in 8192ths of a turn, which come from a table built the same way as the full
// sine table at twice its resolution (its even entries are the full table).
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kFftMaxLog2 = 12;        // complex FFT: at most 4096 points
inline constexpr int kFftRealMaxSize = 8192;  // real FFT and window: at most 8192 points

// Radix-2 complex FFT of n = 2^m points. Returns -1 if m is outside 0..12 (data
// untouched), else the number of stages scaled in inverse mode (0 forward; the
// forward transform halves every stage, dividing the result by n). In inverse
// mode a stage is halved only when some value exceeds 16383 in magnitude.
int fft_complex(int16_t* re, int16_t* im, int m, bool inverse);
// Real-input FFT of n points (power of two, 2..8192; any other n leaves x
// untouched). Output layout: x[0] = X0/n, x[k] = 2 Re Xk / n and
// x[n-k] = 2 Im Xk / n (k = 1..n/2-1), x[n/2] = X(n/2)/n. So a cosine of
// amplitude A at bin k reads A in x[k]; the power of bin k is x[k]^2 + x[n-k]^2.
void fft_real(int16_t* x, int n);
// The same transform of n points whose second half is zero: in holds the first n/2
// samples, x receives exactly what fft_real gives for in followed by n/2 zeros
// (n a power of two, 4..8192; any other n leaves x untouched). in and x must not
// overlap.
void fft_real_half_zero(const int16_t* in, int16_t* x, int n);
// Power per bin of a real FFT's output: power[k] = x[k]^2 + x[n-k]^2 for k = 1..n/2-1
// (unsigned: two full-scale values give 2^31), power[0] = 0. Returns 1 if any bin has
// power, 0 if none. n a power of two, 4..8192 (else nothing is written, returns 0).
int fft_real_power(const int16_t* x, int n, uint32_t* power);
// Q15 Hamming window (0.53836 - 0.46164 cos) in place, mirrored about the middle.
// Nothing is done for n < 2 or n > 8192; for odd n the last sample is unchanged.
void window_hamming(int16_t* x, int n);

// Q15 sine of 2 pi j / 8192 for j = 0..8191 (cosine of j is entry j + 2048):
// the twiddles of the 8192-point stage.
const int16_t* fine_sine_table();

}  // namespace mt
