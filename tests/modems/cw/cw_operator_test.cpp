// CW as an operator receives it, with the channel's settings as they come: the
// first word at speeds far from the channel's own, word spaces, an over in noise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/modes.h"
#include "modems/cw/cw.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

std::vector<int16_t> SendAt(const std::u16string& text, int wpm, int freq16 = 700 * 16) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = freq16;
    CwApplyTxSpeed(&tx.ch);
    return tx.Transmit(text);
}

std::string Receive(const std::vector<int16_t>& samples, int freq16 = 700 * 16) {
    test::BareChannel rx(ModeCw, CwNew);
    rx.ch.RxFreq = freq16;
    rx.Receive(samples);
    return test::Narrow(rx.RxText());
}

// The whole printout with the spaces around it taken off.
std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

TEST(CwOperator, FirstWordExactAtEverySpeed) {
    const std::u16string text = u"WEATHER THE CQ DE K1XYZ";
    for (int wpm : {12, 20, 30, 40}) {
        const std::vector<int16_t> over = SendAt(text, wpm);
        std::vector<int16_t> clean = test::AfterSilence(over, 2);
        clean.resize(clean.size() + 3 * 8000, 0);
        EXPECT_EQ(Trim(Receive(clean)), test::Narrow(text)) << wpm << " WPM, clean";
        for (uint32_t seed : {1u, 2u}) {
            // The over stands as words of its own between what the noise before
            // and after it printed (no squelch here).
            const std::string got = Receive(test::OverInNoise(over, 60, 3, 20, seed)) + ' ';
            std::string want(1, ' ');
            want += test::Narrow(text);
            want += ' ';
            EXPECT_NE(got.find(want), std::string::npos)
                << wpm << " WPM after a minute of noise, seed " << seed << ": " << got;
        }
    }
}

}  // namespace
}  // namespace mt
