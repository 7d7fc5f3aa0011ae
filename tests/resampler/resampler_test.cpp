// The fixed-point converter: its filter wing, start-up, block handling, long-run rate
// and the quality of a converted tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "audio/resampler/resampler.h"

namespace mt::test {
namespace {

struct Free {
    void operator()(Resampler* r) const { ResamplerFree(r); }
};
using ResamplerPtr = std::unique_ptr<Resampler, Free>;

constexpr double k8000To11025 = 1.378125;
constexpr double k11025To8000 = 8000.0 / 11025.0;

std::vector<int16_t> Tone(int n, double freq, double rate, double amplitude) {
    std::vector<int16_t> v(n);
    const double w = 2 * std::acos(-1.0) * freq / rate;
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(w * i)));
    return v;
}

// Feeds `in` in blocks of the given sizes (cycled) and collects every output.
std::vector<int16_t> Convert(Resampler* r, const std::vector<int16_t>& in, const std::vector<int>& blocks) {
    std::vector<int16_t> out;
    size_t pos = 0, b = 0;
    while (pos < in.size()) {
        int n = static_cast<int>(std::min<size_t>(blocks[b++ % blocks.size()], in.size() - pos));
        const int16_t* y = nullptr;
        int m = ResamplerProcess(r, in.data() + pos, n, &y);
        EXPECT_GE(m, 0);
        if (m > 0) out.insert(out.end(), y, y + m);
        pos += n;
    }
    return out;
}

TEST(ResamplerFilter, WingIsAWindowedSincWithTheStatedStart) {
    const int16_t* imp = ResamplerFilterImp();
    const int16_t* impd = ResamplerFilterImpD();
    const int16_t head[] = {32767, 32766, 32764, 32760, 32755, 32749, 32741, 32731, 32721, 32708, 32695, 32679};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(imp[i], head[i]) << "entry " << i;
    const int16_t dhead[] = {-1, -2, -4, -5, -6, -8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(impd[i], dhead[i]) << "difference " << i;
    for (int i = 0; i + 1 < kResamplerNwing; ++i) ASSERT_EQ(impd[i], imp[i + 1] - imp[i]) << i;
    EXPECT_EQ(impd[kResamplerNwing - 1], -imp[kResamplerNwing - 1]);
    // The far end of the wing is small and negative.
    for (int i = kResamplerNwing - 8; i < kResamplerNwing; ++i) {
        EXPECT_LT(imp[i], 0) << i;
        EXPECT_GT(imp[i], -20) << i;
    }
}

TEST(Resampler, ParametersFollowTheFactor) {
    struct Case {
        double factor;
        int xoff;
        uint32_t time_step;
    } cases[] = {
        {1.0, 17, 32768},    {k8000To11025, 17, 23777}, {k11025To8000, 19, 45158},
        {1.0001, 17, 32765}, {0.9999, 17, 32771},
    };
    for (auto& c : cases) {
        ResamplerPtr r(ResamplerNew(4000, c.factor));
        ASSERT_TRUE(r) << c.factor;
        EXPECT_EQ(ResamplerXoff(r.get()), c.xoff) << c.factor;
        EXPECT_EQ(ResamplerTimeStep(r.get()), c.time_step) << c.factor;
    }
}

TEST(Resampler, RefusesArgumentsItCannotServe) {
    const std::pair<int, double> bad[] = {{0, 1.0},    {-5, 1.0},        {4000, 0.0},    {4000, -1.0},
                                          {4000, NAN}, {4000, INFINITY}, {4000, 1000.0}, {1 << 24, 1.0}};
    for (auto [block, factor] : bad) EXPECT_EQ(ResamplerNew(block, factor), nullptr) << block << " " << factor;
    ResamplerFree(nullptr);  // harmless
}

TEST(Resampler, NoOutputUntilXoffSamplesThenOutputStarts) {
    for (double f : {k8000To11025, k11025To8000, 1.0001}) {
        ResamplerPtr r(ResamplerNew(4000, f));
        const int xoff = ResamplerXoff(r.get());
        std::vector<int16_t> in(xoff, 1000);
        const int16_t* y = reinterpret_cast<const int16_t*>(1);
        EXPECT_EQ(ResamplerProcess(r.get(), in.data(), xoff - 1, &y), 0) << f;
        EXPECT_EQ(y, nullptr);
        EXPECT_EQ(ResamplerProcess(r.get(), in.data(), 1, &y), 0) << f;
        // One more sample completes the look-ahead of input sample 0: output starts.
        EXPECT_GE(ResamplerProcess(r.get(), in.data(), 1, &y), 1) << f;
        EXPECT_NE(y, nullptr);
    }
}

TEST(Resampler, TooLargeABlockIsRefusedAndConsumesNothing) {
    ResamplerPtr a(ResamplerNew(2000, k8000To11025));
    ResamplerPtr b(ResamplerNew(2000, k8000To11025));
    auto in = Tone(6000, 700, 8000, 9000);
    const int16_t* y = nullptr;
    EXPECT_EQ(ResamplerProcess(a.get(), in.data(), 2000 + ResamplerXoff(a.get()) + 1, &y), -1);
    EXPECT_EQ(ResamplerProcess(a.get(), in.data(), -1, &y), -1);
    EXPECT_EQ(ResamplerProcess(a.get(), nullptr, 10, &y), -1);
    EXPECT_EQ(Convert(a.get(), in, {2000}), Convert(b.get(), in, {2000}));
}

// Whatever the block sizes, the converter produces the same stream (the last output
// may or may not be out yet), and a reset starts it again from scratch.
void ExpectSameStream(const std::vector<int16_t>& a, const std::vector<int16_t>& b, double f) {
    const size_t n = std::min(a.size(), b.size());
    EXPECT_LE(std::max(a.size(), b.size()) - n, 1u) << f;
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + n, b.begin())) << f;
}

TEST(Resampler, OutputDoesNotDependOnBlockSizesAndResetRestarts) {
    for (double f : {k8000To11025, k11025To8000, 1.0 - 300e-6, 1.0 + 300e-6}) {
        auto in = Tone(40000, 913, 8000, 12000);
        ResamplerPtr r(ResamplerNew(4000, f));
        auto whole = Convert(r.get(), in, {4000});
        ResamplerReset(r.get());
        ExpectSameStream(Convert(r.get(), in, {1, 17, 2000, 3, 999, 4000, 18}), whole, f);
        ResamplerPtr fresh(ResamplerNew(4000, f));
        ExpectSameStream(Convert(fresh.get(), in, {2000}), whole, f);
    }
}

// Over a long run the count of outputs is the input count times 32768 / TimeStep,
// short only by the start-up delay (within the last output or two): the fraction of
// the time register is carried from block to block.
TEST(Resampler, LongRunOutputCountDoesNotDrift) {
    for (double f : {k8000To11025, k11025To8000, 1.0 - 120e-6, 1.0 + 120e-6}) {
        ResamplerPtr r(ResamplerNew(4000, f));
        std::vector<int16_t> block(2000, 0);
        long long outputs = 0, inputs = 0;
        for (int k = 0; k < 2000; ++k) {  // 4 million samples, 500 s at 8000/s
            const int16_t* y = nullptr;
            outputs += ResamplerProcess(r.get(), block.data(), 2000, &y);
            inputs += 2000;
        }
        const double expected = (inputs - ResamplerXoff(r.get())) * 32768.0 / ResamplerTimeStep(r.get());
        EXPECT_NEAR(static_cast<double>(outputs), expected, 2.5) << f;
        EXPECT_NEAR(outputs / static_cast<double>(inputs), f, 3e-5) << f;
    }
}

// A tone keeps its frequency and shape; the wing's gain with its scale is about 0.85.
TEST(Resampler, ConvertedToneIsClean) {
    struct Case {
        double factor, in_rate, freq;
    } cases[] = {{k8000To11025, 8000, 1000}, {k11025To8000, 11025, 1000}, {1.0 + 500e-6, 8000, 1500}};
    for (auto& c : cases) {
        ResamplerPtr r(ResamplerNew(4000, c.factor));
        auto out = Convert(r.get(), Tone(80000, c.freq, c.in_rate, 16000), {2000});
        const double out_rate = c.in_rate * 32768.0 / ResamplerTimeStep(r.get());
        // Least-squares fit of a sine and cosine (the delay is unknown) at the expected
        // frequency, skipping the start.
        const int skip = 200;
        const double w = 2 * std::acos(-1.0) * c.freq / out_rate;
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
        for (size_t i = skip; i < out.size(); ++i) {
            double s = std::sin(w * i), co = std::cos(w * i);
            ss += s * s, sc += s * co, cc += co * co, ys += out[i] * s, yc += out[i] * co;
        }
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
        double sig = 0, err = 0;
        for (size_t i = skip; i < out.size(); ++i) {
            double fit = a * std::sin(w * i) + b * std::cos(w * i);
            sig += fit * fit;
            err += (out[i] - fit) * (out[i] - fit);
        }
        const double snr_db = 10 * std::log10(sig / err);
        const double gain = std::hypot(a, b) / 16000;
        EXPECT_GT(snr_db, 70.0) << c.factor;
        EXPECT_NEAR(gain, 0.846, 0.01) << c.factor;
        RecordProperty("snr_db_" + std::to_string(c.factor), std::to_string(snr_db));
    }
}

}  // namespace
}  // namespace mt::test
