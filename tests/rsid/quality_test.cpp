// Detection in noise and frequency accuracy, through the same 8000 -> 11025
// conversion as the receive path. SNR is burst power over noise power in 2500 Hz.
// The sweep that prints the full table is DISABLED_ (run it with
// --gtest_also_run_disabled_tests); the enabled checks guard two points of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "headless/channel_sim.h"
#include "rsid/burst.h"
#include "rsid/rsid.h"

namespace mt::test {
namespace {

struct Outcome {
    int right = 0, wrong = 0, trials = 0;
};

// One burst at a random frequency (400..2600 Hz) and start, 1000 peak amplitude,
// in seeded noise; whole-band search.
Outcome Trials(int code, double snr_db, int trials, uint32_t seed) {
    Outcome o;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> freq(400 * 16, 2600 * 16), lead(0, 4000);
    for (int t = 0; t < trials; ++t) {
        auto s = Burst8000(code, freq(rng), false, 1000.0 / 16383, 4000 + lead(rng), 8000);
        size_t b = 0, e = 0;
        KeyedRange(s, &b, &e);
        AddWhiteNoise(s, MeanPower(s, b, e), snr_db, rng());
        RsidDetector* d = rsid_detector_new();
        rsid_set_range(d, 1, 650);
        auto x = To11025(s);
        int right = 0, wrong = 0;
        for (size_t pos = 0; pos < x.size(); pos += 2756) {
            const int n = static_cast<int>(std::min<size_t>(2756, x.size() - pos));
            if (rsid_detect(d, x.data() + pos, n, 0, nullptr)) (rsid_last_report(d)->code == code ? right : wrong)++;
        }
        rsid_detector_free(d);
        o.right += right > 0;
        o.wrong += wrong;
        o.trials++;
    }
    return o;
}

TEST(RsidQuality, DetectsWellBelowTheNoiseInTheChannel) {
    // Measured: 97 to 100 % found at -10 dB, 83 to 90 % at -12, 36 to 50 % at -14; no wrong code.
    for (int code : {1, 57}) {
        Outcome o = Trials(code, -10.0, 20, 1000 + code);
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

TEST(RsidQuality, DISABLED_DetectionAgainstSnr) {
    const std::pair<int, const char*> codes[] = {{1, "BPSK31"}, {57, "MFSK16"}, {70, "OLIVIA 16-500"}, {39, "RTTY"}};
    std::printf("SNR dB (2500 Hz)");
    for (auto& c : codes) std::printf(" | %-13s", c.second);
    std::printf("\n");
    for (int snr = -6; snr >= -22; snr -= 2) {
        std::printf("%16d", snr);
        for (auto& c : codes) {
            Outcome o = Trials(c.first, snr, 100, 7000 + 31 * c.first - snr);
            std::printf(" | %3d%% (%d bad)", 100 * o.right / o.trials, o.wrong);
        }
        std::printf("\n");
    }
}

}  // namespace
}  // namespace mt::test
