// Fixed-point complex and real FFTs and the Hamming window.
#include "dsp/fft.h"

#include <utility>

#include "dsp/fixed.h"

namespace mt {
namespace {

// Q15 product shifted back and truncated to 16 bits.
inline int mul15(int a, int b) { return static_cast<int16_t>((a * b) >> 15); }

inline int16_t to16(int v) { return static_cast<int16_t>(v); }

constexpr int kFineSize = kFftRealMaxSize;   // entries per turn
constexpr int kFineQuarter = kFineSize / 4;  // cosine offset

struct FineSineTable {
    int16_t v[kFineSize];
};

// Entry i = sin(2 pi i / 8192) * 32767 + 0.5 truncated, at most 32767; the second
// half is the negated first half, as in the full table.
constexpr FineSineTable make_fine_sine_table() {
    constexpr double kPi = 3.14159265358979323846;
    FineSineTable t{};
    for (int i = 0; i < kFineSize / 2; ++i) {
        t.v[i] = q15_sine(i * kPi / (kFineSize / 2));
        t.v[i + kFineSize / 2] = static_cast<int16_t>(-t.v[i]);
    }
    return t;
}
constinit const FineSineTable kFineSineTable = make_fine_sine_table();

}  // namespace

const int16_t* fine_sine_table() { return kFineSineTable.v; }

int fft_complex(int16_t* re, int16_t* im, int m, bool inverse) {
    if (m < 0 || m > kFftMaxLog2) return -1;
    const int n = 1 << m;
    const int16_t* table = kSineTable.v;

    // Bit-reversal permutation, partner computed incrementally.
    for (int i = 1, r = 0; i < n; ++i) {
        int bit = n >> 1;
        while (r & bit) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }

    int scaled = 0;
    for (int l = 1, k = 11; l < n; l <<= 1, --k) {
        bool shift = true;  // forward: halve every stage
        if (inverse) {
            shift = false;
            for (int i = 0; i < n && !shift; ++i)
                shift = re[i] > 16383 || re[i] < -16383 || im[i] > 16383 || im[i] < -16383;
            if (shift) ++scaled;
        }
        for (int g = 0; g < l; ++g) {
            const int j = g << k;  // 4096ths of a turn: g / (2l)
            int wr = table[j + 1024];
            int wi = inverse ? table[j] : -table[j];
            if (shift) {
                wr >>= 1;
                wi >>= 1;
            }
            for (int i = g; i < n; i += 2 * l) {
                const int p = i + l;
                const int tr = mul15(wr, re[p]) - mul15(wi, im[p]);
                const int ti = mul15(wr, im[p]) + mul15(wi, re[p]);
                int qr = re[i], qi = im[i];
                if (shift) {
                    qr >>= 1;
                    qi >>= 1;
                }
                re[p] = to16(qr - tr);
                im[p] = to16(qi - ti);
                re[i] = to16(qr + tr);
                im[i] = to16(qi + ti);
            }
        }
    }
    return scaled;
}

void fft_real(int16_t* x, int n) {
    if (n < 2 || n > kFftRealMaxSize || (n & (n - 1)) != 0) return;

    // Bit-reversal permutation.
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) std::swap(x[i], x[j]);
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // Length-2 butterflies, halved.
    for (int i = 0; i < n; i += 2) {
        const int a = x[i], b = x[i + 1];
        x[i] = to16((a + b) >> 1);
        x[i + 1] = to16((a - b) >> 1);
    }
    // Spans h = 2, 4, ...: real and imaginary parts share the array.
    for (int h = 2; h < n; h <<= 1) {
        const int q = h / 2;
        const int b = 2 * h;
        // Twiddles in 4096ths of a turn from the full table; only the span of an
        // 8192-point transform needs the finer table.
        const bool fine = b > kSineTableSize;
        const int16_t* table = fine ? kFineSineTable.v : kSineTable.v;
        const int s = fine ? kFineSize / b : kSineTableSize / b;  // table step for this span
        const int quarter = fine ? kFineQuarter : kSineTableSize / 4;
        for (int i = 0; i < n; i += b) {
            const int a0 = x[i], a1 = x[i + h];
            x[i] = to16((a0 + a1) >> 1);
            x[i + h] = to16((a0 - a1) >> 1);
            x[i + h + q] = to16(-x[i + h + q]);
            for (int j = 1; j < q; ++j) {
                const int i1 = i + j, i2 = i - j + h, i3 = i + j + h, i4 = i - j + b;
                const int ss = table[s * j], cc = table[s * j + quarter];
                const int x1 = x[i1], x2 = x[i2], x3 = x[i3], x4 = x[i4];
                const int t2 = (x3 * ss - x4 * cc) >> 15;
                const int t1 = (x4 * ss + x3 * cc) >> 15;
                x[i4] = to16((x2 - t2) >> 1);
                x[i3] = to16((-t2 - x2) >> 1);
                x[i2] = to16((x1 - t1) >> 1);
                x[i1] = to16((x1 + t1) >> 1);
            }
        }
    }
}

void window_hamming(int16_t* x, int n) {
    if (n < 2 || n > kFftRealMaxSize) return;
    // Above 4096 points the step through the full table would be 0: the finer
    // table gives the same cosine at twice the resolution.
    const bool fine = n > kSineTableSize;
    const int16_t* table = fine ? kFineSineTable.v : kSineTable.v;
    const int a = fine ? kFineSize / n : kSineTableSize / n;  // table step per sample
    const int half = n / 2;
    for (int t = 0, c = fine ? kFineQuarter : kSineTableSize / 4; t < half; ++t, c += a) {
        // 0.53836 * 2^31 - cos * 0.46164 * 2^16 * 32767, back to Q15
        const int w = (1156119296 - table[c] * 30254) >> 16;
        x[t] = to16((x[t] * w) >> 15);
        x[n - 1 - t - (n & 1)] = to16((x[n - 1 - t - (n & 1)] * w) >> 15);
    }
}

}  // namespace mt
