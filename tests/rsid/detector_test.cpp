// The RSID detector on bursts from the transmitter's symbol generator: code and
// frequency found, symbol errors, one report per burst, the search window, noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "headless/channel_sim.h"
#include "rsid/rsid.h"
#include "testkit/rsid_burst.h"

namespace mt::test {
namespace {

struct FreeDetector {
    void operator()(RsidDetector* d) const { rsid_detector_free(d); }
};
using DetectorPtr = std::unique_ptr<RsidDetector, FreeDetector>;

DetectorPtr WholeBand() {
    DetectorPtr d(rsid_detector_new());
    rsid_set_range(d.get(), 1, 650);
    return d;
}

// Runs the stream in blocks of `block` samples; returns the reports.
std::vector<RsidReport> Detect(RsidDetector* d, const std::vector<int16_t>& s, bool reverse = false, int block = 2756) {
    std::vector<RsidReport> found;
    for (size_t pos = 0; pos < s.size(); pos += block) {
        const int n = static_cast<int>(std::min<size_t>(block, s.size() - pos));
        if (rsid_detect(d, s.data() + pos, n, reverse, nullptr)) found.push_back(*rsid_last_report(d));
    }
    return found;
}

TEST(RsidDetector, FindsCodeAndCentreFrequency) {
    const int codes[] = {1, 57, 110, 75, 26};
    const int freqs_hz[] = {300, 1000, 1500, 2333, 3300};
    const int leads[] = {0, 137, 300, 511};
    int k = 0;
    for (int code : codes)
        for (int f : freqs_hz)
            for (bool reverse : {false, true}) {
                const int lead = leads[k++ % 4];
                auto d = WholeBand();
                auto found = Detect(d.get(), To11025(Burst8000(code, f * 16, reverse, 1.0, lead)), reverse);
                ASSERT_EQ(found.size(), 1u) << code << " at " << f << " Hz, reverse " << reverse;
                EXPECT_EQ(found[0].code, code);
                EXPECT_EQ(found[0].distance, 0);
                // Estimated between the bins: within 1 Hz, mirrored or not.
                EXPECT_LE(std::abs(found[0].frequency - f * 16), 16)
                    << code << " at " << f << " Hz, reverse " << reverse << ": " << found[0].frequency / 16.0;
            }
}

TEST(RsidDetector, OneWrongSymbolIsToleratedTwoAreNot) {
    const std::vector<std::vector<int>> cases[] = {
        {{0}, {7}, {11}, {14}},                 // one corrupted symbol: identified
        {{0, 14}, {3, 9}, {11, 12}, {13, 14}},  // two: rejected
    };
    for (int wrong = 1; wrong <= 2; ++wrong)
        for (const auto& positions : cases[wrong - 1]) {
            uint8_t s[kRsidSymbols];
            rsid_encode(57, s);
            for (int p : positions) s[p] = static_cast<uint8_t>((s[p] + 5) & 15);
            auto d = WholeBand();
            auto found = Detect(d.get(), To11025(Burst8000(s, 1500 * 16, false)));
            if (wrong == 1) {
                ASSERT_EQ(found.size(), 1u) << "symbol " << positions[0];
                EXPECT_EQ(found[0].code, 57);
                EXPECT_EQ(found[0].distance, 1);
            } else {
                EXPECT_TRUE(found.empty()) << "symbols " << positions[0] << ", " << positions[1];
            }
        }
}

// Spectra come every 512 samples: feeding 512 at a time gives one spectrum per call.
// The burst matches in several spectra in a row and is reported once, on the first
// spectrum after the last match, with the best match of the run.
TEST(RsidDetector, ABurstSeenInSeveralSpectraIsReportedOnceAfterTheLastMatch) {
    int longest_run = 0;
    for (int lead = 0; lead < 743; lead += 53) {  // every alignment of symbols and spectra
        auto d = WholeBand();
        auto s = To11025(Burst8000(1, 1500 * 16, false, 1.0, lead, 16000));
        std::vector<int> pending;  // after each spectrum
        int reports = 0, report_at = -1;
        ASSERT_EQ(rsid_detect(d.get(), s.data(), 512, 0, nullptr), 0);  // not yet 1024 samples
        for (size_t pos = 512; pos + 512 <= s.size(); pos += 512) {
            if (rsid_detect(d.get(), s.data() + pos, 512, 0, nullptr)) {
                ++reports;
                report_at = static_cast<int>(pending.size());
            }
            pending.push_back(rsid_pending(d.get()));
        }
        ASSERT_EQ(reports, 1) << "lead " << lead;
        int run = 0;
        for (int i = report_at - 1; i >= 0 && pending[i]; --i) ++run;
        EXPECT_GE(run, 1) << "lead " << lead;
        EXPECT_EQ(pending[report_at], 0);
        EXPECT_EQ(rsid_last_report(d.get())->distance, 0) << "lead " << lead;
        longest_run = std::max(longest_run, run);
    }
    EXPECT_GE(longest_run, 2);
}

TEST(RsidDetector, SearchesOnlyItsWindow) {
    // Window of +-250 Hz around 500 Hz: bins 30..156.
    struct Case {
        int low, high, freq_hz;
        bool found;
    } cases[] = {{30, 156, 500, true}, {30, 156, 1500, false}, {216, 342, 1500, true}, {216, 342, 1000, false}};
    for (auto& c : cases)
        for (bool reverse : {false, true}) {
            DetectorPtr d(rsid_detector_new());
            rsid_set_range(d.get(), c.low, c.high);
            auto found = Detect(d.get(), To11025(Burst8000(2, c.freq_hz * 16, reverse)), reverse);
            EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.freq_hz << " Hz in " << c.low << ".." << c.high;
        }
}

TEST(RsidDetector, NoiseAloneIdentifiesNothing) {
    std::vector<int16_t> noise(8000 * 120, 0);  // two minutes
    AddWhiteNoise(noise, 1e6, 0.0, 12345);
    auto d = WholeBand();
    EXPECT_TRUE(Detect(d.get(), To11025(noise)).empty());
}

TEST(RsidDetector, EmptyAndNullBlocksAreHarmless) {
    auto d = WholeBand();
    EXPECT_EQ(rsid_detect(d.get(), nullptr, 2000, 0, nullptr), 0);
    EXPECT_EQ(rsid_detect(d.get(), nullptr, 0, 1, nullptr), 0);
    EXPECT_EQ(rsid_detect(nullptr, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(rsid_last_report(d.get()), nullptr);
    rsid_set_range(d.get(), -50, 5000);  // limited to the spectrum
    auto found = Detect(d.get(), To11025(Burst8000(4, 1500 * 16)));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, 4);
    EXPECT_EQ(found[0].sequence, 1);
    found = Detect(d.get(), To11025(Burst8000(1, 700 * 16)));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sequence, 2);
}

}  // namespace
}  // namespace mt::test
