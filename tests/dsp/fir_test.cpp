// Decimating FIR filters: quantisation, the first-output rule, the history wrap, design.
#include "dsp/fir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace mt {
namespace {

// Compares decimating FIR filters with worked values and with a direct convolution that uses the
// filter's own quantised coefficients, so the outputs must agree exactly. Inputs enter one by one
// or in blocks, and a run reports how many outputs fell due; the filter keeps its history and its
// place in the decimation cycle between calls. Filters are held by FirPtr and released through
// fir_free, while the arrays from the quantising and design functions are released with delete[].
struct FirDeleter {
    void operator()(FirFilter* f) const { fir_free(f); }
};
using FirPtr = std::unique_ptr<FirFilter, FirDeleter>;

TEST(FirQuantise, RoundsHalfUpAndLimitsToPlusMinus32767) {
    struct Case {
        double c;
        int32_t q;
    };
    // The scale is 32767, so 0.25 gives 8191.75 and rounds to 8192. Half up means towards plus
    // infinity: 0.5 becomes 1 but -0.5 becomes 0. The limit has to act before the conversion to an
    // integer, as 1e300 has no int32 value, and NAN reads as 0.
    const Case cases[] = {{0.0, 0},       {1.0, 32767},     {1.5, 32767},      {-1.0, -32767},
                          {-2.0, -32767}, {0.5 / 32767, 1}, {-0.5 / 32767, 0}, {0.25, 8192},
                          {-0.25, -8192}, {1e300, 32767},   {NAN, 0}};
    std::vector<double> in;
    for (const Case& c : cases) in.push_back(c.c);
    std::unique_ptr<int32_t[]> q(fir_quantise_double(in.data(), static_cast<int>(in.size())));
    ASSERT_TRUE(q);
    for (size_t k = 0; k < in.size(); ++k) EXPECT_EQ(q[k], cases[k].q) << "coefficient " << cases[k].c;
    // No coefficients means no array: the result is null, not an empty allocation.
    EXPECT_EQ(fir_quantise_double(in.data(), 0), nullptr);
}

TEST(FirQuantise, SinglePrecisionRaisedCosinePulse) {
    // (1 - cos(2 pi i / 64)) / 128 held as single precision: the PSK receive pulse.
    const int32_t want[33] = {0,   1,   5,   11,  19,  30,  43,  58,  75,  94,  114, 135, 158, 182, 206, 231, 256,
                              281, 306, 330, 354, 377, 398, 418, 437, 454, 469, 482, 492, 501, 507, 511, 512};
    float pulse[64];
    // The peak at tap 32 is 2/128, and 2/128 * 32767 = 511.98 rounds to 512. Tap 16 is half of
    // that, 256.
    for (int i = 0; i < 64; ++i) pulse[i] = static_cast<float>((1 - std::cos(2 * M_PI * i / 64)) / 128);
    std::unique_ptr<int32_t[]> q(fir_quantise_float(pulse, 64));
    ASSERT_TRUE(q);
    for (int i = 0; i <= 32; ++i) EXPECT_EQ(q[i], want[i]) << "tap " << i;
    // Tap 0 is left out because its mirror would be tap 64, one past the end.
    for (int k = 1; k < 32; ++k) EXPECT_EQ(q[32 + k], q[32 - k]) << "tap " << 32 + k;
}

TEST(FirRun, FirstOutputHoldsOnlyHistoryAndNewestInputEntersOneCallLater) {
    // Multiples of 1/32767 quantise to exactly 1, 2, 3 and 4, so the outputs can be worked out by
    // hand.
    const double coef[4] = {1.0 / 32767, 2.0 / 32767, 3.0 / 32767, 4.0 / 32767};  // taps 1, 2, 3, 4
    FirPtr f(fir_create_double(4, 1, coef, coef));
    ASSERT_TRUE(f);
    // Writing starts right after four slots, one per tap; these are what the first output reads,
    // and they count as zero.
    EXPECT_EQ(f->write_index, 4);
    // An impulse comes out reversed (coefficient 0 meets the oldest input), one call late.
    const int32_t want[6] = {0, 400, 300, 200, 100, 0};
    for (int t = 0; t < 6; ++t) {
        // Filled with -1 so that an output left unwritten is not taken for the 0 expected on the
        // first call.
        int32_t out[2] = {-1, -1};
        // On call 1 the impulse is the newest input in the history and meets the last tap: 100 * 4
        // = 400. The second stream carries the negated impulse, which shows up any mixing of the
        // two.
        ASSERT_EQ(fir_run_complex(f.get(), t == 0 ? 100 : 0, t == 0 ? -100 : 0, out), 1);
        EXPECT_EQ(out[0], want[t]) << "call " << t;
        EXPECT_EQ(out[1], -want[t]) << "call " << t;
    }
}

// Direct convolution over the whole input: output after input t is due when
// (t + 1) is a multiple of the decimation, over inputs t-N .. t-1.
std::vector<int32_t> reference(const std::vector<int32_t>& x, const int32_t* c, int n, int d) {
    std::vector<int32_t> y;
    for (size_t t = 0; t < x.size(); ++t) {
        if ((t + 1) % d != 0) continue;
        // Unsigned sums wrap modulo 2^32 by definition, where a signed overflow would be
        // undefined.
        uint32_t acc = 0;
        for (int k = 0; k < n; ++k) {
            // The last tap, k = n - 1, meets input t - 1, so input t itself is not used. Inputs
            // before the start count as zero: with 37 taps and decimation 3 the first output, at t
            // = 2, uses just inputs 0 and 1.
            long idx = static_cast<long>(t) - n + k;
            if (idx >= 0) acc += static_cast<uint32_t>(x[idx]) * static_cast<uint32_t>(c[k]);
        }
        y.push_back(static_cast<int32_t>(acc));
    }
    return y;
}

TEST(FirRun, MatchesDirectConvolutionAcrossHistoryWraps) {
    struct Case {
        int taps, decimation;
    };
    std::mt19937 rng(5);
    // One tap is the smallest filter and 1023 the longest that can be created; the latter has the
    // least room before its history wraps.
    for (Case c : {Case{1, 1}, Case{37, 3}, Case{64, 16}, Case{256, 4}, Case{1023, 1}}) {
        std::vector<double> ci(c.taps), cq(c.taps);
        for (int k = 0; k < c.taps; ++k) {
            ci[k] = std::sin(0.3 * k + 0.1) * 0.02;
            cq[k] = std::cos(0.17 * k) * 0.03;
        }
        FirPtr f(fir_create_double(c.taps, c.decimation, ci.data(), cq.data()));
        ASSERT_TRUE(f);
        const int inputs = 3 * (kFirHistory - c.taps) + 7;  // several wraps, one exactly at 1024 - N
        std::vector<int32_t> xi(inputs), xq(inputs);
        for (int t = 0; t < inputs; ++t) {
            // The low 16 bits of the generator give inputs over the full int16 range, which lets
            // the 16-bit run below take the same data.
            xi[t] = static_cast<int16_t>(rng());
            xq[t] = static_cast<int16_t>(rng());
        }
        std::vector<int32_t> yi, yq;
        for (int t = 0; t < inputs; ++t) {
            int32_t out[2];
            // The return value tells whether an output fell due; on other calls out is not read.
            if (fir_run_complex(f.get(), xi[t], xq[t], out)) {
                yi.push_back(out[0]);
                yq.push_back(out[1]);
            }
        }
        EXPECT_EQ(yi, reference(xi, f->coef_i, c.taps, c.decimation)) << c.taps << " taps";
        EXPECT_EQ(yq, reference(xq, f->coef_q, c.taps, c.decimation)) << c.taps << " taps";

        FirPtr r(fir_create_double(c.taps, c.decimation, ci.data(), nullptr));
        ASSERT_TRUE(r);
        std::vector<int32_t> yr;
        for (int t = 0; t < inputs; ++t) {
            int32_t out;
            if (fir_run_real(r.get(), xi[t], &out)) yr.push_back(out);
        }
        EXPECT_EQ(yr, yi) << c.taps << " taps, real run";

        // The same inputs in blocks of uneven sizes give the same outputs, also with
        // the Q table absent (its outputs read 0).
        for (bool with_q : {true, false}) {
            FirPtr b(fir_create_double(c.taps, c.decimation, ci.data(), with_q ? cq.data() : nullptr));
            ASSERT_TRUE(b);
            // Sized for decimation 1, where each input gives an output; the surplus is cut off
            // after the run.
            std::vector<int32_t> bi(static_cast<size_t>(inputs)), bq(static_cast<size_t>(inputs));
            int outputs = 0;
            // Blocks of 1 and 7 are shorter than the decimation of 16, so some calls give no
            // output, and 2000 is longer than the history, so one call has to wrap inside the
            // block.
            const int sizes[] = {1, 7, 2000, 333, 16, 1024};
            for (int t = 0, k = 0; t < inputs; ++k) {
                const int m = std::min(sizes[k % 6], inputs - t);
                outputs += fir_run_complex_block(b.get(), &xi[size_t(t)], &xq[size_t(t)], m, &bi[size_t(outputs)],
                                                 &bq[size_t(outputs)]);
                t += m;
            }
            bi.resize(size_t(outputs));
            bq.resize(size_t(outputs));
            EXPECT_EQ(bi, yi) << c.taps << " taps, in blocks";
            EXPECT_EQ(bq, with_q ? yq : std::vector<int32_t>(yq.size(), 0)) << c.taps << " taps, in blocks";

            // And through the 16-bit history, the inputs being 16-bit values.
            FirPtr b16(fir_create_double(c.taps, c.decimation, ci.data(), with_q ? cq.data() : nullptr));
            const std::vector<int16_t> si(xi.begin(), xi.end()), sq(xq.begin(), xq.end());
            std::vector<int32_t> hi(static_cast<size_t>(inputs)), hq(static_cast<size_t>(inputs));
            int outputs16 = 0;
            for (int t = 0, k = 0; t < inputs; ++k) {
                // Starting at the fourth size, 333, puts the block edges in other places than in
                // the run above.
                const int m = std::min(sizes[(k + 3) % 6], inputs - t);
                outputs16 += fir_run_complex_block16(b16.get(), &si[size_t(t)], &sq[size_t(t)], m,
                                                     &hi[size_t(outputs16)], &hq[size_t(outputs16)]);
                t += m;
            }
            hi.resize(size_t(outputs16));
            hq.resize(size_t(outputs16));
            EXPECT_EQ(hi, yi) << c.taps << " taps, 16-bit blocks";
            EXPECT_EQ(hq, bq) << c.taps << " taps, 16-bit blocks";
        }
        FirPtr rb(fir_create_double(c.taps, c.decimation, ci.data(), nullptr));
        std::vector<int32_t> br(static_cast<size_t>(inputs));
        int outputs = 0;
        for (int t = 0, k = 0; t < inputs; ++k) {
            // Tiny and long blocks take turns, beginning with 3.
            const int m = std::min(k % 2 ? 1500 : 3, inputs - t);
            outputs += fir_run_real_block(rb.get(), &xi[size_t(t)], m, &br[size_t(outputs)]);
            t += m;
        }
        br.resize(size_t(outputs));
        EXPECT_EQ(br, yr) << c.taps << " taps, real run in blocks";
    }
}

TEST(FirRun, RealRunNeverTouchesTheQStreamAndAbsentTablesReadZero) {
    const float c[3] = {0.5f, 0.25f, 0.125f};
    FirPtr f(fir_create_float(3, 2, c, nullptr));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->coef_q, nullptr);
    // A marker value no run would leave by chance: one write to the Q history, even of a zero,
    // would show.
    for (int32_t& h : f->hist_q) h = 0x5A5A5A5A;
    int outputs = 0;
    for (int t = 0; t < 5000; ++t) {
        int32_t out;
        outputs += fir_run_real(f.get(), 1000, &out);
    }
    EXPECT_EQ(outputs, 2500);
    for (int32_t h : f->hist_q) ASSERT_EQ(h, 0x5A5A5A5A);

    FirPtr g(fir_create_float(3, 1, c, nullptr));
    int32_t out[2] = {-1, -1};
    fir_run_complex(g.get(), 1000, 1000, out);
    // The second call is needed because the first output holds nothing but the empty history.
    fir_run_complex(g.get(), 1000, 1000, out);
    EXPECT_EQ(out[0], 1000 * 4096);  // the first input meets the last tap, 0.125 = 4096
    EXPECT_EQ(out[1], 0);
}

TEST(FirCreate, RejectsSizesTheHistoryCannotHold) {
    const double c[1] = {1.0};
    struct Case {
        int taps, decimation;
    };
    // The array c has one entry, so the sizes must be refused before the coefficients are read.
    for (Case k : {Case{0, 1}, Case{-3, 1}, Case{1024, 1}, Case{4, 0}, Case{4, -1}}) {
        EXPECT_EQ(fir_create_double(k.taps, k.decimation, c, c), nullptr) << k.taps << "/" << k.decimation;
        EXPECT_EQ(fir_create_lowpass(k.taps, k.decimation, 0.1), nullptr) << k.taps << "/" << k.decimation;
    }
    // Called directly because unique_ptr skips its deleter for a null pointer.
    fir_free(nullptr);
}

TEST(FirDesign, NormalisedLowPassIsSymmetricWithUnitAbsoluteSum) {
    std::unique_ptr<double[]> h(fir_design(64, 0.0, 1.0 / 128, true));
    ASSERT_TRUE(h);
    double abs_sum = 0, sum = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_NEAR(h[i], h[63 - i], 1e-15) << "tap " << i;
        // An absolute sum of 1 bounds the output: no input can drive it past the input's own peak.
        abs_sum += std::fabs(h[i]);
        sum += h[i];
    }
    EXPECT_NEAR(abs_sum, 1.0, 1e-12);
    // The signed sum reaches the absolute one only if no tap is negative; 0.99 leaves room for
    // small negative taps.
    EXPECT_GT(sum, 0.99);  // unit gain at zero frequency

    // Unnormalised: centre tap of an odd design is 2 (f2 - f1); gain at DC is about 1.
    std::unique_ptr<double[]> odd(fir_design(65, 0.0, 0.1, false));
    EXPECT_NEAR(odd[32], 0.2, 1e-15);
    std::unique_ptr<double[]> band(fir_design(65, 0.05, 0.15, false));
    // The centre depends on the width alone: 2 * (0.15 - 0.05) is 0.2, as for the low pass from 0
    // to 0.1.
    EXPECT_NEAR(band[32], 0.2, 1e-15);
    // A single tap stays finite (window 1) instead of dividing by zero.
    std::unique_ptr<double[]> one(fir_design(1, 0.0, 0.25, true));
    // The raw tap 2 * 0.25 = 0.5 is divided by its own absolute sum, which gives 1.
    EXPECT_DOUBLE_EQ(one[0], 1.0);

    FirPtr lp(fir_create_lowpass(64, 8, 1.0 / 128));
    ASSERT_TRUE(lp);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(lp->coef_i[i], lp->coef_q[i]);
    EXPECT_EQ(lp->decimation, 8);
}

TEST(FirDesign, Sinc) {
    EXPECT_EQ(sinc(0.0), 1.0);
    EXPECT_EQ(sinc(-5e-11), 1.0);
    // The argument is multiplied by pi first: sin(pi/2) / (pi/2) = 2/pi, with zeros at whole
    // numbers.
    EXPECT_NEAR(sinc(0.5), 2 / M_PI, 1e-15);
    EXPECT_NEAR(sinc(1.0), 0.0, 1e-15);
}

}  // namespace
}  // namespace mt
