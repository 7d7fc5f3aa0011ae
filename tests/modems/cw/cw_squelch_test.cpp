// CW with the squelch at 50, as new channels start: a clean signal (digital
// silence between its marks) prints exactly what it prints with the squelch
// off, while noise alone and silence print next to nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "modems/cw/peer_tools.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

const std::string kText = "CQ CQ DE DL1ABC DL1ABC PSE K RST 599 73 TU";

std::vector<int16_t> OursAt(int wpm) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = 800 * 16;
    tx.ch.ReconfigureModem();
    return tx.Transmit(test::U16(kText));
}

// max_speed: the position of the channel's maximum receive speed ("40 WPM" is 5).
std::string Receive(const std::vector<int16_t>& samples, bool squelch, int max_speed = 4) {
    test::BareChannel rx(ModeCw, CwNew);
    rx.ch.RxFreq = 800 * 16;
    rx.ch.SquelchOn = squelch;
    rx.ch.SquelchLevel = 50;
    rx.ch.CwMaxRxSpeed = max_speed;
    rx.ch.ReconfigureModem();
    rx.Receive(samples);
    return test::Narrow(test::Trimmed(rx.RxText()));
}

TEST(CwSquelch, CleanSignalPrintsAtSquelch50) {
    struct Case {
        bool peer;  // the black-box peer's recording, else our transmitter's
        int wpm, max_speed;
    } cases[] = {{false, 12, 4}, {false, 20, 4}, {false, 30, 4}, {false, 40, 5}, {true, 15, 4}, {true, 25, 4}};
    for (const Case& c : cases) {
        std::vector<int16_t> over = c.peer ? test::PeerCwOver(kText, c.wpm) : OursAt(c.wpm);
        ASSERT_FALSE(over.empty()) << c.wpm << " WPM";
        std::vector<int16_t> clean = test::AfterSilence(over, 2);
        clean.resize(clean.size() + 3 * 8000, 0);
        const std::string off = Receive(clean, false, c.max_speed);
        const std::string on = Receive(clean, true, c.max_speed);
        // Ours prints whole; the peer's first characters may go while the speed
        // settles, as with the squelch off.
        if (!c.peer) { EXPECT_EQ(off, kText) << c.wpm << " WPM"; }
        EXPECT_GE(off.size(), kText.size() - 6) << c.wpm << " WPM, peer " << c.peer << ": " << off;
        EXPECT_EQ(on, off) << c.wpm << " WPM, peer " << c.peer;
    }
}

TEST(CwSquelch, NoiseAndSilenceStayQuiet) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        EXPECT_LE(Receive(test::NoiseAlone(60, 6, seed), true).size(), 2u) << "noise alone, seed " << seed;
        // Band noise starting after digital silence, as when a recording begins.
        EXPECT_LE(Receive(test::AfterSilence(test::NoiseAlone(60, 6, seed), 2), true).size(), 2u)
            << "noise after silence, seed " << seed;
    }
    EXPECT_EQ(Receive(std::vector<int16_t>(20 * 8000, 0), true), "");
}

}  // namespace
}  // namespace mt
