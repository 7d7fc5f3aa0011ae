// Sensitivity sweep: character error rate (edit distance) of a 200-character English
// text against SNR in 2500 Hz, five noise seeds per point, squelch off and on. A
// measurement, not a test: run with --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "modems/psk/psk_test_channel.h"
#include "modems/registry.h"
#include "support/signal_tools.h"
#include "support/station_fixture.h"

namespace mt {
namespace {

TEST(PskThreshold, DISABLED_Sweep) {
    const std::u16string text = test::U16(
        "The quick brown fox jumps over the lazy dog while the operator calls CQ on twenty "
        "metres. Conditions are fair and the band is open to Europe and beyond, so please "
        "reply with your report, name and QTH.");
    ASSERT_EQ(text.size(), 200u);
    for (int submode : {33030, 33031, 33032, 33033, 33034, 33035}) {
        test::StationFixture tx;
        tx.SetMode(tx.Active(), ModePsk, submode);
        const std::vector<int16_t> clean = tx.Transmit(text);
        for (int squelch : {0, 1}) {
            std::printf("submode %d squelch %d:", submode, squelch);
            for (int snr = -16; snr <= 0; ++snr) {
                double sum = 0;
                for (uint32_t seed = 1; seed <= 5; ++seed) {
                    std::vector<int16_t> s = clean;
                    test::AddNoise(s, snr, seed);
                    test::StationFixture rx;
                    rx.SetMode(rx.Active(), ModePsk, submode);
                    rx.Active()->SquelchOn = squelch;
                    sum += test::CharErrorRate(text, rx.Receive(s));
                }
                std::printf(" %d:%.3f", snr, sum / 5);
            }
            std::printf("\n");
        }
    }
}

}  // namespace
}  // namespace mt
