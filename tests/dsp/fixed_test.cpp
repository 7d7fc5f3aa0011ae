// Number formats, sine tables, oscillator, angle, square root, decibels, bit tools.
#include "dsp/fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace mt {
namespace {

// Holds the integer maths helpers to exact worked values and, over many inputs, to double
// precision results within stated bounds. Sines are scaled by 32767, a phase of 2^32 is a full
// turn, and an angle of 32768 is half a turn. The sine tables are shared state: they are built
// before this test reads them, and later tests take expected values from the quarter table.
TEST(SineTables, EveryEntryFollowsTheRoundingRule) {
    ASSERT_EQ(sine_table_build(), 1);
    ASSERT_EQ(sine_table_build(), 1);  // a second build changes nothing
    quarter_table_build();
    quarter_table_build();
    const int16_t* full = sine_table();
    const int16_t* quarter = quarter_table();
    for (int i = 0; i < 2048; ++i) {
        int e = static_cast<int>(std::sin(i * M_PI / 2048) * 32767 + 0.5);
        ASSERT_EQ(full[i], std::min(e, 32767)) << "full entry " << i;
        // The second half is the first one negated. Adding 0.5 and cutting off would round
        // negative values differently, and the halves would no longer cancel.
        ASSERT_EQ(full[i + 2048], -full[i]) << "full entry " << i + 2048;
    }
    for (int i = 0; i < 256; ++i) {
        int e = static_cast<int>(std::sin(i * M_PI / 512) * 32767 + 0.5);
        ASSERT_EQ(quarter[i], e) << "quarter entry " << i;
    }
    // Entry 256 is one past the computed range and holds the peak, where the mirroring turns
    // round.
    EXPECT_EQ(quarter[256], 32767);
    EXPECT_EQ(full[1024], 32767);  // cosine of 0
}

TEST(QuarterSine, MirrorsNegatesAndIgnoresHighBits) {
    struct Case {
        int index;
        int value;
    };
    const int q1 = quarter_table()[1];
    // A turn has 1024 steps. 257 mirrors to 512 - 257 = 255, 513 is minus entry 1, and 1025 and -1
    // reduce modulo 1024 to 1 and 1023.
    for (Case c : {Case{0, 0}, Case{1, q1}, Case{255, quarter_table()[255]}, Case{256, 32767},
                   Case{257, quarter_table()[255]}, Case{511, q1}, Case{512, 0}, Case{513, -q1}, Case{768, -32767},
                   Case{1023, -q1}, Case{1024, 0}, Case{1025, q1}, Case{-1, -q1}}) {
        EXPECT_EQ(quarter_sine(c.index), c.value) << "index " << c.index;
    }
}

TEST(Oscillator, CardinalPhasesAndTableWrap) {
    struct Case {
        uint32_t phase;
        int sine;
    };
    // The top 10 bits pick the table step and the rest interpolate. 0xFFC00000 is step 1023
    // exactly, while 0xFFFFFFFF lies almost at the end of that step and rounds to 0.
    for (Case c : {Case{0, 0}, Case{0x40000000u, 32767}, Case{0x80000000u, 0}, Case{0xC0000000u, -32767},
                   // last table interval: between index 1023 and index 0 (= 1024)
                   Case{0xFFC00000u, -quarter_table()[1]}, Case{0xFFFFFFFFu, 0}}) {
        EXPECT_EQ(nco_sin(c.phase), c.sine) << std::hex << c.phase;
    }
    EXPECT_EQ(nco_cos(0), 32767);
    EXPECT_EQ(phase_sine_q29(0x40000000u), 32767 * 16384);
}

TEST(Oscillator, FollowsTheTrueSineAndNeverReachesMinus32768) {
    uint32_t phase = 0;
    for (int n = 0; n < 1 << 20; ++n) {
        // The phase wraps modulo 2^32, so the loop goes round about ten thousand times, landing on
        // different fractions.
        phase += 0x9E3779B9u >> 6;  // irregular steps cover every fraction
        int v = nco_sin(phase);
        double want = std::sin(phase * (2 * M_PI / 4294967296.0)) * 32767;
        // table rounding 0.5 + interpolation 0.15 + output rounding 0.5
        ASSERT_LE(std::fabs(v - want), 1.2) << std::hex << phase;
        ASSERT_GE(v, -32767);
    }
}

TEST(Mixers, ProductsAndWrapAround) {
    int32_t out[2];
    // At a quarter turn the sine is at its peak and the cosine is 0, which shows that out[0]
    // carries the sine product and out[1] the cosine product.
    mix_down(1000, 0x40000000u, out);
    EXPECT_EQ(out[0], 32767000);
    EXPECT_EQ(out[1], 0);
    mix_down(-32768, 0, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -32768 * 32767);
    EXPECT_EQ(mix_up(3, 5, 0), 5 * 32767);
    EXPECT_EQ(mix_up(3, 5, 0x40000000u), 3 * 32767);
    // a*sin + b*cos overflowing 32 bits wraps instead of failing
    int64_t full = int64_t{INT32_MAX} * 32767 + int64_t{INT32_MAX} * nco_cos(0x40000000u);
    EXPECT_EQ(mix_up(INT32_MAX, INT32_MAX, 0x40000000u), static_cast<int32_t>(static_cast<uint32_t>(full)));
}

TEST(FixedAtan2, WorkedValues) {
    struct Case {
        int32_t x, y;
        int angle;
    };
    // Cases list x first, but the function takes y first. Results off the positive x axis sit
    // about one below the exact angle: a quarter turn is 16384 and reads 16383, and half a turn
    // reads 32767, which still fits 16 bits.
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 16383}, Case{1, 1, 8191}, Case{-1, 0, 32767},
                   Case{-5, 0, 32767}, Case{0, -1, -16385}, Case{4, 3, 6711}}) {
        EXPECT_EQ(fixed_atan2(c.y, c.x), c.angle) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(FixedAtan2, FollowsTheTrueAngleAcrossTheFullInputRange) {
    // Quadrant signs, 12-bit products as the modems pass them, and the int32 extremes.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> small(-(1 << 24), 1 << 24);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int n = 0; n < 200000; ++n) {
        int32_t x = n % 2 ? small(rng) : any(rng);
        int32_t y = n % 2 ? small(rng) : any(rng);
        // The first nine rounds pair each edge value with each other one; INT32_MIN matters
        // because its magnitude does not fit an int32.
        if (n < 9) {
            const int32_t edge[3] = {INT32_MIN, INT32_MAX, -1};
            x = edge[n % 3];
            y = edge[n / 3];
        }
        if (x == 0 && y == 0) continue;
        int a = fixed_atan2(y, x);
        ASSERT_GE(a, -32768);
        ASSERT_LE(a, 32767);
        double want = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 32768 / M_PI;
        // The difference is taken round the circle: -32768 and 32767 are one unit apart, not
        // 65535.
        double err = std::remainder(a - want, 65536.0);
        ASSERT_LE(std::fabs(err), 4.0) << "(" << x << ", " << y << ") gave " << a;
    }
    EXPECT_LT(fixed_atan2(-3, 4), 0);  // fourth quadrant
}

TEST(Isqrt32, ExactFloorOverTheFullRange) {
    struct Case {
        uint32_t u, r;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{15, 3}, Case{16, 4}, Case{17, 4},
                   Case{65535u * 65535u, 65535}, Case{65535u * 65535u - 1, 65534}, Case{0xFFFFFFFFu, 65535}}) {
        EXPECT_EQ(isqrt32(c.u), c.r) << c.u;
    }
    std::mt19937 rng(3);
    for (int n = 0; n < 100000; ++n) {
        // The shift varies the size from 32 bits down to 1, as unshifted values would nearly all
        // be large.
        uint32_t u = rng() >> (n % 32);
        // Held in 64 bits because for r 65535 the upper bound 65536 * 65536 is 2^32, which a
        // 32-bit product would turn into 0.
        uint64_t r = isqrt32(u);
        ASSERT_LE(r * r, u);
        ASSERT_GT((r + 1) * (r + 1), u);
    }
}

TEST(Db10Q16, WorkedValuesAndAccuracy) {
    struct Case {
        uint32_t u;
        int32_t db;
    };
    // One doubling is 10 * log10(2) * 65536 = 197283. The value is counted down from the next
    // power of two: 3 is 4 * 0.75, so 2 * 197283 less 81880. Input 0 has no logarithm and reads 0,
    // the same as 1.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 197283}, Case{4, 2 * 197283},
                   Case{3, 2 * 197283 - 81880},       // mantissa entry 32: 1.5
                   Case{127, 7 * 197283 - 2232},      // mantissa entry 63
                   Case{65, 7 * 197283 - 192870}}) {  // mantissa entry 1
        EXPECT_EQ(db10_q16(c.u), c.db) << c.u;
    }
    // 6-bit mantissa: below 0.07 dB everywhere, including values with bit 31 set.
    std::mt19937 rng(11);
    for (int n = 0; n < 100000; ++n) {
        // Setting bit 0 keeps u from being 0, where the reference logarithm would be infinite.
        uint32_t u = (rng() >> (n % 32)) | 1;
        if (n == 0) u = 0xFFFFFFFFu;
        if (n == 1) u = 0x80000000u;
        double err = db10_q16(u) / 65536.0 - 10 * std::log10(static_cast<double>(u));
        ASSERT_LE(err, 0.0001) << u;  // truncated mantissa never reads high
        ASSERT_GT(err, -0.07) << u;
    }
}

TEST(BitTools, PopulationCountAndInverseGray) {
    struct Case {
        uint32_t u;
        int n;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{0x80000000u, 1}, Case{0xFFFFFFFFu, 32}, Case{0x6D, 5}, Case{0x4F, 5},
                   Case{0xF0F0F0F0u, 16}}) {
        EXPECT_EQ(bit_count(c.u), c.n) << std::hex << c.u;
    }
    // b ^ (b >> 1) is the Gray code of b, so this covers every 8-bit value: 5 encodes to 7, and 7
    // must decode to 5.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(gray_decode8(b ^ (b >> 1)), b) << b;
}

}  // namespace
}  // namespace mt
