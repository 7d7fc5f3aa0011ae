// AFC on a drifting THROB or THROBX signal, as a transceiver warming up drifts:
// 0.1 Hz a second for ten minutes, in band noise, squelch 50.
#include <gtest/gtest.h>

#include "common/modes.h"
#include "modems/rtty/noisy_over.h"
#include "support/rx_multi_tools.h"
#include "testkit/rx_situations.h"

namespace mt::test {
namespace {

TEST(ThrobDrift, SlowDriftIsFollowedForTenMinutes) {
    struct Case {
        const char* name;
        int mode, submode;
        double snr;
    } cases[] = {{"THROBX 1", ModeThrobx, SubThrob1, -6}, {"THROB 1", ModeThrob, SubThrob1, -6}};
    for (const Case& c : cases) {
        // The phrase is 54 characters long, so the loop stops after twelve copies, at 648
        // characters.
        std::u16string text;
        while (text.size() < 600) text += u"CQ CQ DE MT0XYZ MT0XYZ THE QUICK BROWN FOX 0123456789 ";
        const std::vector<int16_t> over = OurOver(c.mode, c.submode, 1500 * 16, text, false, 900);
        // Guards the test's premise: a shorter over would drift less than 60 Hz and prove less
        // than ten minutes of tracking.
        ASSERT_GT(over.size(), size_t(600 * 8000)) << c.name;
        RxSetup rx;
        rx.mode = c.mode;
        rx.submode = c.submode;
        rx.freq = 1500 * 16;
        rx.afc = 1;
        rx.squelch = 50;
        int end_freq = 0;
        // Both runs share the noise seed and level, so the drift is the only difference between
        // the two printouts.
        const std::u16string steady = ReceiveWith(rx, InNoise(over, c.snr, 5, 2));
        const std::u16string drifting = ReceiveWith(rx, InNoise(Drifted(over, 0.1), c.snr, 5, 2), &end_freq);
        // 8000 samples a second: an over of 4,800,000 samples drifts 60 Hz, so the channel, kept
        // in sixteenths of a hertz, must end near 1560 Hz.
        const double drift_hz = 0.1 * double(over.size()) / 8000;
        EXPECT_NEAR(end_freq / 16.0, 1500 + drift_hz, 1.0) << c.name;
        EXPECT_LE(CharErrorRate(text, Trimmed(drifting)), CharErrorRate(text, Trimmed(steady)) + 0.002) << c.name;
    }
}

}  // namespace
}  // namespace mt::test
