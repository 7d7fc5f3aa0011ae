// Fixed-point complex and real FFTs and the Hamming window.
#include "dsp/fft.h"
#include "dsp/fixed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace mt {
namespace {

// Checks the 16-bit in-place transforms and the window against double precision sums and worked
// values. dft is the plain sum without scaling, so comparisons divide it by n, or by n/2 for the
// paired bins of the real transform. That transform packs its result into the input array: indices
// 0 and n/2 hold the two unpaired real values, index k the real part of bin k and n-k its
// imaginary part. Random inputs come from fixed seeds, so a failure repeats.
std::vector<std::complex<double>> dft(const std::vector<std::complex<double>>& x, int sign) {
    const size_t n = x.size();
    std::vector<std::complex<double>> w(n), y(n);
    // Sign -1 gives the forward direction. The n roots are computed once and picked by k*t modulo
    // n, which loses nothing because they repeat after a full turn.
    for (size_t j = 0; j < n; ++j) w[j] = std::polar(1.0, sign * 2 * M_PI * static_cast<double>(j) / n);
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t) y[k] += x[t] * w[(k * t) % n];
    return y;
}

// bin is the number of whole cycles in n samples, so the tone falls on one bin without leakage. A
// phase of -pi/2 turns the cosine into a sine.
std::vector<int16_t> tone(int n, double amplitude, int bin, double phase) {
    std::vector<int16_t> x(n);
    for (int t = 0; t < n; ++t)
        x[t] = static_cast<int16_t>(std::lround(amplitude * std::cos(2 * M_PI * bin * t / n + phase)));
    return x;
}

TEST(FftReal, WorkedBins) {
    struct Case {
        const char* what;
        std::vector<int16_t> in;
        // An index into the packed output, not a frequency: 59 is 64 - 5, the imaginary part of
        // bin 5, and 55 is 64 - 9. A positive sine reads negative there because of the minus sign
        // in the forward exponent.
        int bin;
        int value;
        int tolerance;
    };
    std::vector<int16_t> alternating(64);
    // This is the tone at bin 32, half the sample rate. It has no mirror partner, so its scale is
    // 1/n: 64 * 1000 / 64 = 1000.
    for (int t = 0; t < 64; ++t) alternating[t] = t % 2 ? -1000 : 1000;
    const Case cases[] = {
        {"cosine 8000 at bin 5, real part", tone(64, 8000, 5, 0), 5, 7998, 3},
        {"cosine 8000 at bin 5, imaginary part", tone(64, 8000, 5, 0), 59, 0, 3},
        {"sine 6000 at bin 9, imaginary part", tone(64, 6000, 9, -M_PI / 2), 55, -6000, 3},
        {"constant 1000", std::vector<int16_t>(64, 1000), 0, 1000, 0},
        {"alternating 1000", alternating, 32, 1000, 0},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> x = c.in;
        fft_real(x.data(), 64);
        EXPECT_NEAR(x[c.bin], c.value, c.tolerance) << c.what;
    }
}

TEST(FftReal, LayoutMatchesTheDftAtEverySize) {
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    for (int n : {2, 4, 8, 64, 512, 2048, 4096}) {
        std::vector<int16_t> x(n);
        std::vector<std::complex<double>> ref(n);
        // Both arrays get the same integer, so input rounding plays no part in the comparison.
        for (int t = 0; t < n; ++t) ref[t] = x[t] = static_cast<int16_t>(sample(rng));
        fft_real(x.data(), n);
        std::vector<std::complex<double>> X = dft(ref, -1);
        const double tol = 2.0 + std::log2(n);  // one truncation per stage
        EXPECT_NEAR(x[0], X[0].real() / n, tol) << n;
        EXPECT_NEAR(x[n / 2], X[n / 2].real() / n, tol) << n;
        // For n 2 this loop is empty: the two unpaired values are the whole result.
        for (int k = 1; k < n / 2; ++k) {
            ASSERT_NEAR(x[k], 2 * X[k].real() / n, tol) << "n " << n << " bin " << k;
            ASSERT_NEAR(x[n - k], 2 * X[k].imag() / n, tol) << "n " << n << " bin " << k;
        }
    }
    // Sizes that are not a power of two in 2..8192 leave the data alone.
    for (int n : {0, 1, 3, 48, 16384}) {
        // 16384 is a power of two but above the range, and 1 is one below it; both must be left
        // alone just like 48.
        std::vector<int16_t> x(n, 77), before = x;
        fft_real(x.data(), n);
        EXPECT_EQ(x, before) << n;
    }
}

// 8192 points: the finer twiddle table agrees with the full one where both are
// defined, and the transform keeps the layout (checked on a sample of bins,
// each a direct sum).
TEST(FftReal, EightThousandPoints) {
    const int16_t* fine = fine_sine_table();
    for (int j = 0; j < 4096; ++j) ASSERT_EQ(fine[2 * j], kSineTable.v[j]) << j;

    const int n = 8192;
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    std::vector<int16_t> x(n);
    for (int t = 0; t < n; ++t) x[t] = static_cast<int16_t>(sample(rng));
    const std::vector<int16_t> in = x;
    fft_real(x.data(), n);
    const double tol = 2.0 + std::log2(n);
    // One bin costs 8192 products, where dft would need 67 million for the full set. It reads the
    // copy in, since the transform has overwritten x.
    auto bin = [&](int k) {
        std::complex<double> sum;
        for (int t = 0; t < n; ++t) sum += std::polar(double(in[t]), -2 * M_PI * double((int64_t(k) * t) % n) / n);
        return sum;
    };
    EXPECT_NEAR(x[0], bin(0).real() / n, tol);
    EXPECT_NEAR(x[n / 2], bin(n / 2).real() / n, tol);
    for (int k : {1, 2, 3, 127, 1000, 2047, 2048, 2049, 3001, 4095}) {
        std::complex<double> X = bin(k);
        EXPECT_NEAR(x[k], 2 * X.real() / n, tol) << k;
        EXPECT_NEAR(x[n - k], 2 * X.imag() / n, tol) << k;
    }
    // A cosine of amplitude 8000 at bin 1000 reads 8000 there, nothing elsewhere.
    std::vector<int16_t> c = tone(n, 8000, 1000, 0);
    fft_real(c.data(), n);
    EXPECT_NEAR(c[1000], 8000, 16);
    EXPECT_NEAR(c[n - 1000], 0, 16);
    EXPECT_NEAR(c[999], 0, 16);
}

TEST(FftComplex, ForwardMatchesTheDftDividedByN) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    // m is the base 2 logarithm of the size. With m 0 there is one point, whose transform is the
    // point itself.
    for (int m : {0, 1, 3, 6, 10, 12}) {
        const int n = 1 << m;
        std::vector<int16_t> re(n), im(n);
        std::vector<std::complex<double>> ref(n);
        for (int t = 0; t < n; ++t) {
            re[t] = static_cast<int16_t>(sample(rng));
            im[t] = static_cast<int16_t>(sample(rng));
            ref[t] = {static_cast<double>(re[t]), static_cast<double>(im[t])};
        }
        // The expected return is 0 although the output is divided by n: the fixed forward scale is
        // not reported here, unlike the halvings of the inverse.
        ASSERT_EQ(fft_complex(re.data(), im.data(), m, false), 0);
        std::vector<std::complex<double>> X = dft(ref, -1);
        const double tol = 2.0 + 1.5 * m;
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(re[k], X[k].real() / n, tol) << "m " << m << " bin " << k;
            ASSERT_NEAR(im[k], X[k].imag() / n, tol) << "m " << m << " bin " << k;
        }
    }
}

TEST(FftComplex, InverseScalesOnlyStagesThatWouldOverflow) {
    struct Case {
        const char* what;
        int16_t value;
        int scaled;
        // Traced for 10000: the first stage doubles it to 20000, then each of the other three
        // halves first and doubles back to 20000. The true sum is the result times 2 to the
        // returned count, 20000 * 8 = 160000. From 1000 the last stage starts at 8000, so nothing
        // is halved.
        double peak;
    };
    // 16 points of a constant: the sum doubles each stage; only values above 16383 are halved.
    for (Case c : {Case{"small data is never scaled", 1000, 0, 16000},
                   Case{"large data: three of four stages halved", 10000, 3, 20000}}) {
        std::vector<int16_t> re(16, c.value), im(16, 0);
        EXPECT_EQ(fft_complex(re.data(), im.data(), 4, true), c.scaled) << c.what;
        EXPECT_NEAR(re[0], c.peak, 20) << c.what;  // Q15 twiddles lose a unit per stage
        for (int k = 1; k < 16; ++k) EXPECT_NEAR(re[k], 0, 4) << c.what << " bin " << k;
    }
    // Forward then inverse returns the signal (the forward pass divided by n).
    std::mt19937 rng(2);
    std::vector<int16_t> re(256), im(256);
    for (int t = 0; t < 256; ++t) {
        // The cast comes before the subtraction because the generator's values are unsigned and
        // would wrap below zero.
        re[t] = static_cast<int16_t>(static_cast<int>(rng() % 16001) - 8000);
        im[t] = static_cast<int16_t>(static_cast<int>(rng() % 16001) - 8000);
    }
    std::vector<int16_t> re0 = re, im0 = im;
    fft_complex(re.data(), im.data(), 8, false);
    // The count must be 0 for the comparison below to hold: one halved stage would return the
    // signal at half its size.
    EXPECT_EQ(fft_complex(re.data(), im.data(), 8, true), 0);
    int worst = 0;
    for (int t = 0; t < 256; ++t) worst = std::max({worst, std::abs(re[t] - re0[t]), std::abs(im[t] - im0[t])});
    // The forward pass keeps about 7 bits of each bin (data/256); a wrong sign or
    // order in either direction gives errors of thousands.
    EXPECT_LE(worst, 300);
}

TEST(FftComplex, SizeAbove4096IsRefusedAndDataUntouched) {
    std::vector<int16_t> re(8192, 5), im(8192, -5);
    // 13 means 8192 points, a size fft_real takes but this transform does not. The arrays really
    // hold that many, so a run by mistake would show as changed data, not as an overrun.
    EXPECT_EQ(fft_complex(re.data(), im.data(), 13, false), -1);
    EXPECT_EQ(fft_complex(re.data(), im.data(), -1, true), -1);
    EXPECT_EQ(re, std::vector<int16_t>(8192, 5));
    EXPECT_EQ(im, std::vector<int16_t>(8192, -5));
}

TEST(WindowHamming, EndsMiddleAndMirror) {
    std::vector<int16_t> x(2048, 32767);
    window_hamming(x.data(), 2048);
    // A Q15 product cut off, not rounded: 2513.9 becomes 2513.
    EXPECT_EQ(x[0], (32767 * 2514) >> 15);  // 0.077 of full scale
    EXPECT_NEAR(x[0] / 32767.0, 0.0767, 0.001);
    EXPECT_GE(x[1023], 32760);
    EXPECT_GE(x[1024], 32760);
    for (int t = 0; t < 1024; ++t) ASSERT_EQ(x[t], x[2047 - t]) << t;
    for (int t = 1; t < 1024; ++t) ASSERT_GE(x[t], x[t - 1]) << t;

    std::vector<int16_t> odd(5, 1000);
    window_hamming(odd.data(), 5);
    EXPECT_EQ(odd[4], 1000);  // odd length: the last sample is left as it is
    // With 5 samples the window is that of length 4, mirrored about the gap between samples 1 and
    // 2.
    EXPECT_EQ(odd[0], odd[3]);
    EXPECT_EQ(odd[1], odd[2]);

    // 8192 points follow the same curve at twice the resolution.
    std::vector<int16_t> wide(8192, 32767), narrow(4096, 32767);
    window_hamming(wide.data(), 8192);
    window_hamming(narrow.data(), 4096);
    for (int t = 0; t < 4096; ++t) ASSERT_EQ(wide[t], wide[8191 - t]) << t;
    // Only the first half can match index for index. The second half is mirrored about 4095.5, so
    // the partner of narrow[4095 - t] is wide[8191 - 2t], an odd index.
    for (int t = 0; t < 2048; ++t) ASSERT_EQ(wide[2 * t], narrow[t]) << t;

    for (int n : {0, 1, 16384}) {
        // At least one sample is kept, so that n 0 also has a value to prove untouched.
        std::vector<int16_t> y(std::max(n, 1), 1234);
        window_hamming(y.data(), n);
        EXPECT_EQ(y, std::vector<int16_t>(std::max(n, 1), 1234)) << n;
    }
}

}  // namespace
}  // namespace mt
