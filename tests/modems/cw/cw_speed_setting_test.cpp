// An over at +6 dB with band noise around it, squelch 50, received at the
// station's default maximum receive speed ("20 WPM") and at "40 WPM": the
// setting does not decide the copy at 20 to 30 WPM, nor does how long the
// channel heard noise before the over.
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

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 QTH BERLIN 73 TU";

// The over at a quarter of the transmit level.
std::vector<int16_t> SendAt(int wpm, int freq16) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = freq16;
    tx.ch.ReconfigureModem();
    std::vector<int16_t> v;
    for (int16_t s : tx.Transmit(kText)) v.push_back(int16_t(s / 4));
    return v;
}

TEST(CwSpeedSetting, OverInNoiseAtSquelch50AtEitherMaximumSpeed) {
    uint32_t seed = 10;
    for (int max_speed : {4, 5})  // "20 WPM" (the channel's default) and "40 WPM"
        for (int wpm : {20, 25, 30})
            for (double lead_s : {0.1, 8.0})  // noise heard before the over
                for (int k = 0; k < 2; ++k) {
                    const int freq16 = 700 * 16 + int(++seed * 37 % 160);
                    test::BareChannel rx(ModeCw, CwNew);
                    rx.ch.RxFreq = freq16;
                    rx.ch.SquelchOn = true;
                    rx.ch.CwMaxRxSpeed = max_speed;
                    rx.ch.ReconfigureModem();
                    rx.Receive(test::OverInNoise(SendAt(wpm, freq16), lead_s, 8, 6, seed));
                    const std::u16string got = test::Trimmed(rx.RxText());
                    EXPECT_LT(test::CharErrorRate(kText, got), 0.02)
                        << wpm << " WPM, max position " << max_speed << ", " << lead_s << " s of noise first, seed "
                        << seed << ": " << test::Narrow(got);
                }
}

}  // namespace
}  // namespace mt
