// The RTTY receiver's chunk loops against the primitives they stand for.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dsp/fixed.h"
#include "modems/rtty/rtty_mixer.h"

namespace mt {
namespace {

TEST(RttyChunks, MixerEqualsMixDownSampleForSample) {
    quarter_table_build();
    std::mt19937 rng(11);
    // Step 0 holds the phase still, 1585 * 16 * 33554 is 1585 Hz in sixteenths of a hertz at 8000
    // samples/s, and 0xFFFFFFFF moves the phase back by one modulo 2^32.
    for (uint32_t step : {0u, 1585u * 16u * 33554u, 0x12345678u, 0xFFFFFFFFu}) {
        std::vector<int16_t> x(3000);
        for (auto& v : x) v = int16_t(rng());
        x[0] = -32768;
        x[1] = 32767;
        const uint32_t start = rng();
        std::vector<int16_t> oi(x.size()), oq(x.size());
        const uint32_t end = rtty_mix_chunk(x.data(), int(x.size()), start, step, oi.data(), oq.data());
        uint32_t phase = start;
        for (size_t n = 0; n < x.size(); ++n) {
            int32_t ref[2];
            mix_down(x[n], phase, ref);
            ASSERT_EQ(oi[n], ref[0] >> 15) << "sample " << n;
            ASSERT_EQ(oq[n], ref[1] >> 15) << "sample " << n;
            phase += step;
        }
        // The returned phase must equal start + 3000 * step modulo 2^32, so that a following chunk
        // can carry on without a jump.
        EXPECT_EQ(end, phase);
    }
}

TEST(RttyChunks, EnvelopesEqualIsqrt32) {
    std::mt19937 rng(12);
    std::vector<int32_t> i(5000), q(5000), mag(5000);
    for (size_t n = 0; n < i.size(); ++n) {
        i[n] = int32_t(rng());
        q[n] = int32_t(rng());
    }
    i[0] = q[0] = INT32_MIN;  // the squares wrap
    i[1] = q[1] = 0;
    rtty_magnitudes(i.data(), q.data(), int(i.size()), mag.data());
    for (size_t n = 0; n < i.size(); ++n) {
        // Unsigned arithmetic keeps the products defined: -32768 becomes 0xFFFF8000, its square
        // wraps to 2^30, and the sum 2^31 fits uint32_t though not int32_t.
        const uint32_t a = uint32_t(i[n] >> 16), b = uint32_t(q[n] >> 16);
        ASSERT_EQ(mag[n], int32_t(isqrt32(a * a + b * b))) << n;
    }
}

}  // namespace
}  // namespace mt
