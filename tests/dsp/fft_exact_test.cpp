// The real FFT against a plain transcription of its definition: bit for bit at every
// size, for inputs from quiet noise to full-scale values whose sums wrap.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fixed.h"

namespace mt {
namespace {

int16_t to16(int v) { return static_cast<int16_t>(v); }

// The transform step by step as defined: bit reversal, length-2 butterflies, then
// spans h = 2, 4, ... with the twiddles read from the sine tables.
void reference_fft_real(int16_t* x, int n) {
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
        x[i] = to16((a + b) >> 1);
        x[i + 1] = to16((a - b) >> 1);
    }
    for (int h = 2; h < n; h <<= 1) {
        const int q = h / 2, b = 2 * h;
        const bool fine = b > kSineTableSize;
        const int16_t* table = fine ? fine_sine_table() : kSineTable.v;
        const int s = fine ? kFftRealMaxSize / b : kSineTableSize / b;
        const int quarter = fine ? kFftRealMaxSize / 4 : kSineTableSize / 4;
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

// Inputs of one kind: the limit of the samples' magnitude (full scale makes the
// butterflies' sums leave 16 bits, which wrap).
std::vector<int16_t> noise(std::mt19937& rng, int n, int limit) {
    std::uniform_int_distribution<int> d(-limit, limit);
    std::vector<int16_t> x(static_cast<size_t>(n));
    for (auto& v : x) v = static_cast<int16_t>(d(rng));
    return x;
}

TEST(FftRealExact, EverySizeMatchesTheDefinitionBitForBit) {
    std::mt19937 rng(2024);
    for (int n = 2; n <= kFftRealMaxSize; n *= 2) {
        for (int limit : {3, 3000, 32767, 32768}) {
            for (int round = 0; round < 4; ++round) {
                std::vector<int16_t> x = noise(rng, n, limit == 32768 ? 32767 : limit);
                if (limit == 32768)  // the most negative value too, and runs of it
                    for (size_t i = 0; i < x.size(); i += 3) x[i] = -32768;
                std::vector<int16_t> want = x;
                reference_fft_real(want.data(), n);
                fft_real(x.data(), n);
                ASSERT_EQ(x, want) << "n " << n << ", limit " << limit << ", round " << round;
            }
        }
    }
}

TEST(FftRealExact, HalfZeroInputMatchesTheZeroPaddedTransform) {
    std::mt19937 rng(99);
    for (int n = 4; n <= kFftRealMaxSize; n *= 2) {
        for (int limit : {1, 2000, 32767}) {
            std::vector<int16_t> in = noise(rng, n / 2, limit);
            in[0] = -32768;
            std::vector<int16_t> want(static_cast<size_t>(n), 0);
            std::copy(in.begin(), in.end(), want.begin());
            reference_fft_real(want.data(), n);
            std::vector<int16_t> got(static_cast<size_t>(n), 77);
            fft_real_half_zero(in.data(), got.data(), n);
            ASSERT_EQ(got, want) << "n " << n << ", limit " << limit;
        }
    }
}

TEST(FftRealExact, SizesOutsideTheRangeLeaveTheDataAlone) {
    for (int n : {0, 1, 3, 6, 2 * kFftRealMaxSize}) {
        std::vector<int16_t> x(static_cast<size_t>(std::max(n, 4)), 5), in(x.size(), 9);
        fft_real(x.data(), n);
        fft_real_half_zero(in.data(), x.data(), n);
        EXPECT_EQ(x, std::vector<int16_t>(x.size(), 5)) << n;
    }
    std::vector<int16_t> x(2, 7), in(2, 1);
    fft_real_half_zero(in.data(), x.data(), 2);  // below the four points it needs
    EXPECT_EQ(x, std::vector<int16_t>(2, 7));
}

}  // namespace
}  // namespace mt
