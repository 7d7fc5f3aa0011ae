// The real FFT written out step by step from its definition, for the tests that
// hold the transform in use (and what is built on it) to it bit for bit.
#pragma once
#include <cstdint>
#include <utility>

#include "dsp/fft.h"
#include "dsp/fixed.h"

namespace mt {

// The transform step by step as defined: bit reversal, length-2 butterflies, then
// spans h = 2, 4, ... with the twiddles read from the sine tables.
inline void reference_fft_real(int16_t* x, int n) {
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) std::swap(x[i], x[j]);
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    for (int i = 0; i < n; i += 2) {
        const int a = x[i], b = x[i + 1];
        x[i] = static_cast<int16_t>((a + b) >> 1);
        x[i + 1] = static_cast<int16_t>((a - b) >> 1);
    }
    for (int h = 2; h < n; h <<= 1) {
        const int q = h / 2, b = 2 * h;
        const bool fine = b > kSineTableSize;
        const int16_t* table = fine ? fine_sine_table() : kSineTable.v;
        const int s = fine ? kFftRealMaxSize / b : kSineTableSize / b;
        const int quarter = fine ? kFftRealMaxSize / 4 : kSineTableSize / 4;
        for (int i = 0; i < n; i += b) {
            const int a0 = x[i], a1 = x[i + h];
            x[i] = static_cast<int16_t>((a0 + a1) >> 1);
            x[i + h] = static_cast<int16_t>((a0 - a1) >> 1);
            x[i + h + q] = static_cast<int16_t>(-x[i + h + q]);
            for (int j = 1; j < q; ++j) {
                const int i1 = i + j, i2 = i - j + h, i3 = i + j + h, i4 = i - j + b;
                const int ss = table[s * j], cc = table[s * j + quarter];
                const int x1 = x[i1], x2 = x[i2], x3 = x[i3], x4 = x[i4];
                const int t2 = (x3 * ss - x4 * cc) >> 15;
                const int t1 = (x4 * ss + x3 * cc) >> 15;
                x[i4] = static_cast<int16_t>((x2 - t2) >> 1);
                x[i3] = static_cast<int16_t>((-t2 - x2) >> 1);
                x[i2] = static_cast<int16_t>((x1 - t1) >> 1);
                x[i1] = static_cast<int16_t>((x1 + t1) >> 1);
            }
        }
    }
}

}  // namespace mt
