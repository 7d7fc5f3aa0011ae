// The detector in use against the reference detector kept in the tests, side by side
// on the same seeded band: noise of changing strength, bursts of every known code
// (as sent and mirrored, strong and near threshold, with a symbol wrong), digital
// silence, changing search windows and reverse, blocks of any size. Every call must
// return the same, report the same code, bin, distance and carrier, and leave the
// same candidate pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rsid/rsid.h"
#include "rsid_reference_detector.h"
#include "testkit/rsid_burst.h"

namespace mt::test {
namespace {

struct Band {
    std::vector<int16_t> samples;  // 11025/s
    int bursts = 0;
    std::vector<std::pair<size_t, bool>> mirrored_from;  // from this sample on, bursts are (not) mirrored
};

// About `seconds` of band at 8000/s brought to 11025/s.
Band MakeBand(uint32_t seed, int seconds) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<int16_t> s;
    Band band;
    while (s.size() < static_cast<size_t>(seconds) * 8000) {
        const double kind = unit(rng);
        std::vector<int16_t> part;
        if (kind < 0.1) {
            part.assign(static_cast<size_t>(2000 + unit(rng) * 12000), 0);  // digital silence: no noise added
            s.insert(s.end(), part.begin(), part.end());
            continue;
        }
        if (kind < 0.3) {
            part.assign(static_cast<size_t>(1000 + unit(rng) * 16000), 0);
        } else {
            uint8_t symbols[kRsidSymbols];
            rsid_encode(rsid_known_code(static_cast<int>(unit(rng) * kRsidCodeCount)), symbols);
            if (unit(rng) < 0.2) symbols[static_cast<int>(unit(rng) * kRsidSymbols)] ^= 5;
            const int freq = static_cast<int>((250 + unit(rng) * 3100) * 16);
            const bool mirrored = unit(rng) < 0.3;
            const int lead = static_cast<int>(unit(rng) * 3000);
            part = Burst8000(symbols, freq, mirrored, 0.05 + unit(rng), lead, static_cast<int>(unit(rng) * 6000));
            band.mirrored_from.emplace_back(static_cast<size_t>(s.size() * 1.378125), mirrored);
            ++band.bursts;
            if (unit(rng) < 0.3) {
                // A clean recording: no noise, and now and then cut off within its last
                // symbols, followed by digital silence.
                if (unit(rng) < 0.6) {
                    part.resize(static_cast<size_t>(lead + (11 + unit(rng) * 4) * kRsidToneSamples));
                    part.resize(part.size() + 12000, 0);
                }
                s.insert(s.end(), part.begin(), part.end());
                continue;
            }
        }
        std::normal_distribution<double> noise(0, unit(rng) < 0.1 ? 3000 : 40 + unit(rng) * 900);
        for (auto& v : part) v = static_cast<int16_t>(std::clamp(v + noise(rng), -32768.0, 32767.0));
        s.insert(s.end(), part.begin(), part.end());
    }
    band.samples = To11025(s);
    return band;
}

TEST(RsidDetectorExact, ReportsWhatTheReferenceReportsCallForCall) {
    int reports = 0, calls = 0, bursts = 0, mirrored = 0, one_wrong = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Band band = MakeBand(seed, 90);
        bursts += band.bursts;
        std::unique_ptr<RsidDetector, void (*)(RsidDetector*)> d(rsid_detector_new(), rsid_detector_free);
        std::unique_ptr<reference::RsidDetector, void (*)(reference::RsidDetector*)> ref(reference::rsid_detector_new(),
                                                                                         reference::rsid_detector_free);
        ASSERT_TRUE(d && ref);
        std::mt19937 rng(seed * 7919);
        std::uniform_int_distribution<int> block(0, 4000), percent(0, 99), bin(1, 1023);
        int reverse = 0;
        size_t next = 0;
        for (size_t pos = 0; pos < band.samples.size(); ++calls) {
            // The search window as the receive path sets it, now and then moved.
            if (percent(rng) < 15) {
                int lo = 1, hi = 650;
                const int c = bin(rng), pick = percent(rng);
                if (pick >= 70 && pick < 80) lo = c - 63, hi = c + 63;
                if (pick >= 80 && pick < 90) lo = c - 109, hi = c + 109;
                if (pick >= 90 && pick < 95) lo = c < 512 ? 1 : 900, hi = c < 512 ? 82 : 1023;  // the band's edges
                if (pick >= 95) lo = c, hi = bin(rng);  // any pair, also upside down
                rsid_set_range(d.get(), lo, hi);
                reference::rsid_set_range(ref.get(), lo, hi);
            }
            // Reverse as a channel listening for such a burst has it, now and then not.
            while (next < band.mirrored_from.size() && band.mirrored_from[next].first <= pos)
                reverse = band.mirrored_from[next++].second;
            const int flip = percent(rng) < 5;
            if (percent(rng) == 0) {
                rsid_detector_reset(d.get());
                reference::rsid_detector_reset(ref.get());
            }
            const int n = static_cast<int>(std::min<size_t>(block(rng), band.samples.size() - pos));
            RsidIdentification got, want;
            const int r = rsid_detect(d.get(), band.samples.data() + pos, n, reverse ^ flip, &got);
            const int w = reference::rsid_detect(ref.get(), band.samples.data() + pos, n, reverse ^ flip, &want);
            pos += static_cast<size_t>(n);
            ASSERT_EQ(r, w) << "seed " << seed << " at sample " << pos;
            ASSERT_EQ(rsid_pending(d.get()), reference::rsid_pending(ref.get())) << "seed " << seed << " at " << pos;
            if (!r) continue;
            ++reports;
            ASSERT_EQ(got.mode, want.mode);
            ASSERT_EQ(got.submode, want.submode);
            ASSERT_EQ(got.frequency, want.frequency);
            const RsidReport *a = rsid_last_report(d.get()), *b = reference::rsid_last_report(ref.get());
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->code, b->code);
            EXPECT_EQ(a->bin, b->bin);
            EXPECT_EQ(a->mirrored, b->mirrored);
            EXPECT_EQ(a->distance, b->distance);
            EXPECT_EQ(a->frequency, b->frequency);
            EXPECT_EQ(a->sequence, b->sequence);
            mirrored += a->mirrored;
            one_wrong += a->distance == 1;
        }
    }
    // The band must really exercise the search: many identifications, not a few.
    EXPECT_GT(reports, 60) << "of " << bursts << " bursts in " << calls << " calls";
    EXPECT_GT(mirrored, 10);
    EXPECT_GT(one_wrong, 10);
}

// The same checks through the routines of processors without 512-bit byte lookups
// (MT_NO_AVX512) and without AVX2 (MT_NO_AVX2, the 128-bit ones): this program again.
TEST(RsidDetectorExact, WithoutWiderRegisters) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* variable : {"MT_NO_AVX512", "MT_NO_AVX2"}) {
        const std::string command =
            std::string(variable) + "=1 '" + self +
            "' --gtest_filter='RsidResamplerExact.*:RsidDetectorExact.*-RsidDetectorExact.WithoutWiderRegisters' > "
            "/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "the exact RSID tests with " << variable;
    }
}

}  // namespace
}  // namespace mt::test
