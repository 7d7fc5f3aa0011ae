// Detection in noise and frequency accuracy, through the same 8000 -> 11025
// conversion as the receive path. SNR is burst power over noise power in 2500 Hz.
// The full table comes from bench/rsid_detection_sweep; these checks guard two
// points of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "headless/channel_sim.h"
#include "rsid/rsid.h"
#include "testkit/rsid_burst.h"

namespace mt::test {
namespace {

TEST(RsidQuality, DetectsWellBelowTheNoiseInTheChannel) {
    // Measured: 97 to 100 % found at -10 dB, 83 to 90 % at -12, 36 to 50 % at -14; no wrong code.
    for (int code : {1, 57}) {
        RsidOutcome o = RsidTrials(code, -10.0, 20, 1000 + code);
        EXPECT_GE(o.right, 18) << code;
        EXPECT_EQ(o.wrong, 0) << code;
    }
}

TEST(RsidQuality, CentreWithinOneHertzAcrossTheBand) {
    int worst = 0;
    for (int f = 200 * 16; f <= 3300 * 16; f += 7 * 16 + 3) {
        RsidDetector* d = rsid_detector_new();
        rsid_set_range(d, 1, 650);
        auto x = To11025(Burst8000(70, f, false, 0.5));
        int found = 0;
        for (size_t pos = 0; pos < x.size(); pos += 2756)
            if (rsid_detect(d, x.data() + pos, static_cast<int>(std::min<size_t>(2756, x.size() - pos)), 0, nullptr)) {
                ++found;
                worst = std::max(worst, std::abs(rsid_last_report(d)->frequency - f));
            }
        rsid_detector_free(d);
        EXPECT_EQ(found, 1) << f / 16.0 << " Hz";
    }
    EXPECT_LE(worst, 16);  // 1 Hz, estimated between the bins
    RecordProperty("worst_error_sixteenths", worst);
}

}  // namespace
}  // namespace mt::test
