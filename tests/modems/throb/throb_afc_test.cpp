// AFC as an operator meets it: minutes of band noise leave the channel where it
// was, a signal a few hertz off is still pulled in, and digital silence prints
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "support/rx_multi_tools.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using namespace mt::test;

struct Speed {
    int mode, submode;
};
const Speed kSpeeds[] = {{ModeThrob, SubThrob1},  {ModeThrob, SubThrob2},  {ModeThrob, SubThrob4},
                         {ModeThrobx, SubThrob1}, {ModeThrobx, SubThrob2}, {ModeThrobx, SubThrob4}};

TEST(ThrobAfc, TenMinutesOfNoiseLeaveTheChannel) {
    for (const Speed& s : kSpeeds)
        for (int freq : {24000, 100 * 16 + 40}) {  // mid band, and just inside the lowest AFC frequency
            RxSetup rx;
            rx.mode = s.mode;
            rx.submode = s.submode;
            rx.freq = freq;
            rx.afc = 1;
            int after = 0;
            ReceiveWith(rx, NoiseAlone(600, -6, 5), &after);
            EXPECT_LT(std::abs(after - freq), 16) << s.mode << "/" << s.submode << " at " << freq;
        }
}

TEST(ThrobAfc, PullsInASignalOff) {
    // 5 Hz at "4 tps" (16 and 15.6 Hz spacing), 2 Hz at "2 tps", 1 Hz at "1 tps":
    // a pulse of a quarter, a half or a whole second then holds at most about one
    // cycle of the offset.
    const std::string text = "CQ CQ DE K1XYZ K1XYZ THE QUICK BROWN FOX 0123456789 PSE K";
    for (const Speed& s : kSpeeds) {
        const int off = s.submode == SubThrob4 ? 5 * 16 : s.submode == SubThrob2 ? 2 * 16 : 16;
        for (int sign : {-1, 1}) {
            std::vector<int16_t> x =
                OverInNoise(SendOver(s.mode, s.submode, U16(text), 24000 + sign * off), 3, 3, 10, 9);
            RxSetup rx;
            rx.mode = s.mode;
            rx.submode = s.submode;
            rx.afc = 1;
            int after = 0;
            std::u16string got = ReceiveWith(rx, x, &after);
            const std::string tag =
                std::to_string(s.mode) + "/" + std::to_string(s.submode) + " " + std::to_string(sign * off);
            EXPECT_NEAR(after, 24000 + sign * off, 16) << tag;
            // The first characters may go while the pull-in runs.
            EXPECT_NE(got.find(u"BROWN FOX 0123456789 PSE K"), std::u16string::npos) << tag << ": " << Narrow(got);
        }
    }
}

// Tuned anywhere within the mode's bandwidth of a clean signal (noise around
// the over, squelch 50), AFC pulls the channel in or leaves it: it never ends
// further from the signal than it started (a hertz for the noise), even tuned
// several tone slots off, where AFC alone would hold the nearest slot.
TEST(ThrobAfc, NeverMovesTheChannelAwayFromTheSignal) {
    const std::u16string text = u"CQ CQ DE K1XYZ K1XYZ THE QUICK BROWN FOX PSE K";
    const int signal = 1500 * 16 + 5;
    uint32_t seed = 60;
    for (const Speed& s : kSpeeds) {
        const bool fast = s.submode == SubThrob4;
        const int spacing = s.mode == ModeThrob ? (fast ? 256 : 128) : (fast ? 250 : 125);  // 1/16 Hz
        const int tones = s.mode == ModeThrob ? 9 : 11;
        const int bandwidth = tones * spacing;
        const std::vector<int16_t> x = OverInNoise(SendOver(s.mode, s.submode, text, signal), 3, 3, 10, seed++);
        for (int off : {-bandwidth, -bandwidth / 2, -spacing - 7, -40, 25, spacing / 3, bandwidth / 3, bandwidth}) {
            RxSetup rx;
            rx.mode = s.mode;
            rx.submode = s.submode;
            rx.freq = signal + off;
            rx.afc = 1;
            rx.squelch = 50;
            int after = 0;
            ReceiveWith(rx, x, &after);
            const std::string tag = std::to_string(s.mode) + "/" + std::to_string(s.submode) + " tuned " +
                                    std::to_string(off / 16.0) + " Hz off, ended " +
                                    std::to_string((after - signal) / 16.0) + " Hz off";
            EXPECT_LE(std::abs(after - signal), std::abs(off) + 16) << tag;
        }
    }
}

TEST(ThrobAfc, DigitalSilencePrintsNothingAndMovesNothing) {
    for (const Speed& s : kSpeeds) {
        RxSetup rx;
        rx.mode = s.mode;
        rx.submode = s.submode;
        rx.afc = 1;
        int after = 0;
        EXPECT_EQ(ReceiveWith(rx, std::vector<int16_t>(30 * 8000, 0), &after), u"") << s.mode << "/" << s.submode;
        EXPECT_EQ(after, 24000);
    }
}

}  // namespace
}  // namespace mt
