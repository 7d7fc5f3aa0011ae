// The first word of a CW over, as an operator hears it: after silence or after a
// stretch of band noise, at speeds on either side of the channel's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

const std::u16string kOver = u"CQ CQ DE K1XYZ K1XYZ K";

std::vector<int16_t> SendAt(int wpm) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = 800 * 16;
    tx.ch.ReconfigureModem();
    return tx.Transmit(kOver);
}

// A receiving channel as set up by default (18 WPM of its own), with its maximum
// receive speed at "40 WPM".
std::string Receive(const std::vector<int16_t>& samples) {
    test::BareChannel rx(ModeCw, CwNew);
    rx.ch.CwMaxRxSpeed = 5;
    rx.ch.RxFreq = 800 * 16;
    rx.ch.ReconfigureModem();
    rx.Receive(samples);
    return test::Narrow(rx.RxText());
}

TEST(CwFirstWord, RightAtEverySpeedAfterSilenceAndAfterNoise) {
    for (int wpm : {12, 20, 28, 40}) {
        const std::vector<int16_t> over = SendAt(wpm);
        std::vector<int16_t> quiet = test::AfterSilence(over, 3);
        quiet.resize(quiet.size() + 2 * 8000, 0);
        std::string whole = test::Narrow(kOver);
        whole += ' ';  // the word space after the last character
        EXPECT_EQ(Receive(quiet), whole) << wpm << " WPM after silence";
        for (uint32_t seed : {1u, 2u, 3u}) {
            // Five seconds of band noise first: the receiver prints what it makes of
            // it, but the over must come out whole, its first word included.
            const std::string got = Receive(test::OverInNoise(over, 5, 2, 20, seed));
            std::string want(1, ' ');
            want += test::Narrow(kOver);
            want += ' ';
            ASSERT_GE(got.size(), want.size()) << wpm << " WPM: " << got;
            EXPECT_EQ(got.substr(got.size() - want.size()), want) << wpm << " WPM after noise, seed " << seed;
        }
    }
}

TEST(CwFirstWord, DigitalSilencePrintsNothing) { EXPECT_EQ(Receive(std::vector<int16_t>(20 * 8000, 0)), ""); }

}  // namespace
}  // namespace mt
