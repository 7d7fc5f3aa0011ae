// CW as an operator receives it, with the channel's settings as they come: the
// first word at speeds far from the channel's own, word spaces, an over in noise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "support/station_fixture.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

std::vector<int16_t> SendAt(const std::u16string& text, int wpm, int freq16 = 700 * 16) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = freq16;
    tx.ch.ReconfigureModem();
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

// An over at +6 dB with band noise around it, squelch 50: the whole printout
// within 2 % of the text, at speeds on either side of the channel's own (for
// 40 WPM, with its maximum receive speed set there: "40 WPM").
TEST(CwOperator, OverInNoiseAtSquelch50) {
    const std::u16string text = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 QTH BERLIN 73 TU";
    struct Case {
        int wpm, freq16;
        uint32_t seed;
        int max_speed = 4;
    } cases[] = {{18, 700 * 16, 1}, {25, 613 * 16 + 7, 2}, {30, 1234 * 16, 3}, {40, 850 * 16 + 3, 4, 5}};
    for (const Case& c : cases) {
        std::vector<int16_t> over;
        for (int16_t v : SendAt(text, c.wpm, c.freq16)) over.push_back(int16_t(v / 4));
        test::BareChannel rx(ModeCw, CwNew);
        rx.ch.RxFreq = c.freq16;
        rx.ch.SquelchOn = 1;
        rx.ch.CwMaxRxSpeed = c.max_speed;
        rx.Receive(test::OverInNoise(over, 8, 8, 6, c.seed));
        const std::u16string got = test::Trimmed(rx.RxText());
        EXPECT_LT(test::CharErrorRate(text, got), 0.02) << c.wpm << " WPM: " << test::Narrow(got);
    }
}

// Stations at different speeds overlapping in time, each with a channel of one
// station (the channels share what the station's CW channels share), squelch 50:
// every word space of each over stays.
TEST(CwOperator, OverlappingStationsKeepTheirWordSpaces) {
    struct Over {
        std::u16string text;
        int wpm, freq16;
    } overs[] = {{u"CQ CQ DE N1FYK N1FYK PSE K", 18, 600 * 16},
                 {u"CQ CQ DE OK5TPS OK5TPS K", 30, 900 * 16 + 5},
                 {u"TEST DL1ABC DL1ABC TEST", 40, 1300 * 16}};
    std::vector<int16_t> band;
    for (size_t k = 0; k < std::size(overs); ++k) {
        std::vector<int16_t> s = SendAt(overs[k].text, overs[k].wpm, overs[k].freq16);
        const size_t at = k * 8000;  // each key-up a second after the one before
        if (band.size() < at + s.size()) band.resize(at + s.size(), 0);
        for (size_t i = 0; i < s.size(); ++i) band[at + i] = int16_t(band[at + i] + s[i] / 8);
    }
    test::StationFixture rx;
    for (size_t k = 0; k < std::size(overs); ++k) {
        Channel* ch = k == 0 ? rx.Active() : rx.NewChannel();
        ASSERT_NE(ch, nullptr);
        rx.SetMode(ch, ModeCw);
        ch->RxFreq = overs[k].freq16;
        ch->SquelchOn = 1;
    }
    rx.Receive(test::OverInNoise(band, 5, 5, 10, 7));
    for (size_t k = 0; k < std::size(overs); ++k)
        EXPECT_EQ(test::Narrow(test::Trimmed(rx.RxText(int(k)))), test::Narrow(overs[k].text))
            << overs[k].wpm << " WPM";
}

}  // namespace
}  // namespace mt
