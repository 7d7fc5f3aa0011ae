// The real FFT against a plain transcription of its definition: bit for bit at every
// size, for inputs from quiet noise to full-scale values whose sums wrap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fixed.h"
#include "reference_fft_real.h"

namespace mt {
namespace {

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

// The same checks through the 128-bit routines that a processor without AVX2 runs:
// this program again with MT_NO_AVX2 set.
TEST(FftRealExact, Without256BitRegisters) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "MT_NO_AVX2=1 '" + self +
        "' --gtest_filter='FftRealExact.*-FftRealExact.Without256BitRegisters' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "FftRealExact without AVX2";
}

}  // namespace
}  // namespace mt
