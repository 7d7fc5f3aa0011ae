// In-place fixed-point transforms on int16 arrays, twiddles from the full sine table.
#pragma once
#include <cstdint>

namespace mt {

// Radix-2 complex FFT of n = 2^m points. Returns -1 if n > 4096 (data untouched),
// else the number of stages scaled in inverse mode (0 forward; forward divides by n).
int fft_complex(int16_t* re, int16_t* im, int m, bool inverse);
// Real-input FFT of n points (power of two, 2..4096). Output layout: x[0] = X0/n,
// x[k] = 2 Re Xk / n, x[n-k] = 2 Im Xk / n (k = 1..n/2-1), x[n/2] = X(n/2)/n.
void fft_real(int16_t* x, int n);
// Q15 Hamming window (0.53836 - 0.46164 cos) in place.
void window_hamming(int16_t* x, int n);

}  // namespace mt
