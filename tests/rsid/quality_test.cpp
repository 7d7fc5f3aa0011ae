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

TEST(RsidQuality, CarrierWithinOneHertzInNoise) {
    // 480 bursts of eight codes at random carriers on any sixteenth of a hertz: at -8 dB
    // every one is found and within 1 Hz (measured: worst 0.94 Hz, where the estimate
    // from the matching spectra alone missed by up to 1.44 Hz); at -12 dB every burst
    // found is within 2 Hz (measured: worst 1.38 Hz).
    struct Case {
        double snr;
        int runs, limit;  // limit in 1/16 Hz
        bool all_found;
    };
    for (const Case& c : {Case{-8, 10, 16, true}, Case{-12, 3, 32, false}}) {
        int worst = 0, missed = 0;
        for (int run = 0; run < c.runs; ++run)
            for (int e : RsidCarrierErrors(c.snr, 48, static_cast<uint32_t>(9100 - c.snr + 1000 * run))) {
                missed += e < 0;
                worst = std::max(worst, e);
            }
        EXPECT_LE(worst, c.limit) << c.snr << " dB";
        if (c.all_found) { EXPECT_EQ(missed, 0) << c.snr << " dB"; }
    }
}

}  // namespace
}  // namespace mt::test
