// The transmitter and the modem operations on a bare channel.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "common/modes.h"
#include "dsp/fixed.h"
#include "modems/olivia/olivia_code.h"
#include "olivia_link.h"
#include "olivia_rig.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::OliviaRig;
using test::U16;

class OliviaTx : public ::testing::Test {
  protected:
    void SetUp() override { quarter_table_build(); }
};

TEST_F(OliviaTx, ConstructorFallsBackToDefaultSubmode) {
    struct Row {
        int mode, submode_in, submode_out, bandwidth;
    };
    const Row rows[] = {
        {ModeOlivia, 0, 33012, 8000},      {ModeContestia, 33017, 33012, 8000}, {ModeRttym, 33014, 33014, 4000},
        {ModeOlivia, 33016, 33016, 16000}, {ModeOlivia, 33011, 33011, 8000},
    };
    for (const Row& r : rows) {
        OliviaRig rig(r.mode, r.submode_in);
        EXPECT_EQ(rig.ch.Submode, r.submode_out);
        EXPECT_EQ(rig.ch.Bandwidth, r.bandwidth);
        ASSERT_NE(rig.modem(), nullptr);
        EXPECT_TRUE(rig.ch.HasModem() && rig.ch.HasReceiver());
        rig.ch.DropModem();
        EXPECT_FALSE(rig.ch.HasModem());
    }
}

TEST_F(OliviaTx, StopAtFirstStepWithNothingQueued) {
    OliviaRig rig(ModeOlivia, 33012);
    rig.ch.StartTransmit();
    rig.ch.StopRequested = 1;
    std::vector<int16_t> out;
    EXPECT_EQ(rig.Step(&out), -1);
    EXPECT_EQ(rig.last_step_samples, 256);
    for (int16_t s : out) EXPECT_EQ(s, 0);
}

TEST_F(OliviaTx, StopInsideABlockCompletesIt) {
    // 16-500: 4 characters per 64-symbol block. "a" starts block 1 alone; "b" waits
    // for block 2; the stop comes at symbol 3 of block 1.
    OliviaRig rig(ModeOlivia, 33012);
    rig.tx.SetText(u"ab");
    rig.ch.StartTransmit();
    int steps = 0, r = 0;
    while (r == 0 && steps < 1000) {
        if (steps == 3) rig.ch.StopRequested = 1;
        r = rig.Step();
        EXPECT_EQ(rig.last_step_samples, 256);
        ++steps;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(steps, 2 * 64 + 1);
    EXPECT_EQ(rig.enc()->block_pos, 0);
    EXPECT_EQ(test::Narrow(rig.Echo()), "ab");
}

TEST_F(OliviaTx, EveryStepOutputsHalfASymbol) {
    for (int submode = 33010; submode <= 33016; ++submode) {
        OliviaRig rig(ModeContestia, submode);
        rig.tx.SetText(u"cq cq de test");
        rig.ch.StartTransmit();
        rig.ch.StopRequested = 1;
        int r = 0, steps = 0;
        while (r == 0 && steps < 100000) {
            r = rig.Step();
            ++steps;
            ASSERT_EQ(rig.last_step_samples, rig.half()) << submode;
        }
        EXPECT_EQ(r, -1);
    }
}

TEST_F(OliviaTx, RttymNineSpaceA) {
    // 8-500: 3 codes per 16-symbol block. With the stop already requested one
    // character is taken per step: "9" (27, 3) fills block 1 with one idle code;
    // " " (0, 4) and "A" (24) make block 2.
    OliviaRig rig(ModeRttym, 33015);
    rig.tx.SetText(u"9 A");
    rig.ch.StartTransmit();
    rig.ch.StopRequested = 1;
    std::vector<std::vector<int>> blocks;
    for (int s = 0; s < 100; ++s) {
        int r = rig.Step();
        if (rig.enc()->block_pos == 1)
            blocks.push_back({rig.enc()->block_codes[0], rig.enc()->block_codes[1], rig.enc()->block_codes[2]});
        if (r < 0) break;
    }
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (std::vector<int>{27, 3, 0}));
    EXPECT_EQ(blocks[1], (std::vector<int>{0, 4, 24}));
    EXPECT_EQ(test::Narrow(rig.Echo()), "9 A");
}

TEST_F(OliviaTx, RttymEchoFollowsTheIdleLettersShift) {
    // "5" goes out in figures; the idle codes that fill its block are letters
    // shifts, so a "T" typed later is sent without a shift and must echo as "T",
    // exactly as the far end prints it.
    OliviaRig rig(ModeRttym, 33012);
    rig.tx.SetText(u"5");
    rig.ch.StartTransmit();
    std::vector<int16_t> air;
    for (int s = 0; s < 3 * 16; ++s) ASSERT_EQ(rig.Step(&air), 0);
    rig.tx.SetText(u"5T");
    rig.ch.StopRequested = 1;
    int r = 0;
    for (int s = 0; r == 0 && s < 1000; ++s) r = rig.Step(&air);
    ASSERT_EQ(r, -1);
    EXPECT_EQ(test::Narrow(rig.Echo()), "5T");
    air.resize(air.size() + 4 * 8000, 0);
    test::LinkReceiver far;
    far.mode = ModeRttym;
    EXPECT_EQ(test::MessageErrorRate(u"5T", test::Decode(far, air)), 0.0);
}

TEST_F(OliviaTx, OneEchoPerStep) {
    OliviaRig rig(ModeOlivia, 33012);
    rig.tx.SetText(u"hello");
    rig.ch.StartTransmit();
    rig.ch.StopRequested = 1;
    std::vector<std::string> seen;
    for (int s = 0; s < 70; ++s) {
        rig.Step();
        seen.push_back(test::Narrow(rig.Echo()));
    }
    // Block 1 ("h") starts at step 0, block 2 ("ello") at step 64.
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(seen[1], "h");
    EXPECT_EQ(seen[64], "h");
    EXPECT_EQ(seen[65], "he");
    EXPECT_EQ(seen[66], "hel");
    EXPECT_EQ(seen[68], "hello");
}

TEST_F(OliviaTx, LongTextAfterStopIsNotLost) {
    // With the stop requested a character is asked for at every step, far faster
    // than blocks take them: the code queue fills. What does not fit must stay in
    // the pane and be sent later, never be dropped.
    struct Row {
        int mode, submode;
        std::string unit;
    };
    const Row rows[] = {
        {ModeOlivia, 33011, "the quick brown fox 0123456789. "},
        {ModeRttym, 33011, "A1B2 C3-D4? "},  // every character needs a shift: two codes
    };
    for (const Row& r : rows) {
        std::string text;
        while (text.size() < 2600) text += r.unit;
        OliviaRig rig(r.mode, r.submode);
        rig.tx.SetText(U16(text));
        rig.ch.StopRequested = 1;
        EXPECT_GT(rig.RunToEnd(), 0);
        EXPECT_EQ(test::Narrow(rig.Echo()), text) << r.mode;
        EXPECT_EQ(rig.ch.TxReadPos, static_cast<int>(text.size()));
    }
}

TEST_F(OliviaTx, TextBehindEndMarkWaitsForNextSend) {
    OliviaRig rig(ModeOlivia, 33011);
    rig.tx.SetText(u"abc\uE0AEdef");
    EXPECT_GT(rig.RunToEnd(), 0);
    EXPECT_EQ(test::Narrow(rig.Echo()), "abc");
    EXPECT_EQ(rig.ch.TxReadPos, 4);
}

TEST_F(OliviaTx, IdleWithoutStopKeepsSending) {
    OliviaRig rig(ModeOlivia, 33012);
    rig.ch.StartTransmit();
    for (int s = 0; s < 300; ++s) ASSERT_EQ(rig.Step(), 0);
}

// Frequency (Hz) of the strongest component of x, scanned in 0.25 Hz steps.
double PeakHz(const std::vector<double>& x, double lo, double hi) {
    double best = lo, best_p = -1;
    for (double f = lo; f <= hi; f += 0.25) {
        std::complex<double> acc = 0;
        for (size_t n = 0; n < x.size(); ++n) acc += x[n] * std::polar(1.0, -2 * M_PI * f * n / 8000.0);
        if (std::norm(acc) > best_p) best_p = std::norm(acc), best = f;
    }
    return best;
}

TEST_F(OliviaTx, TonePlacementAt1500Hz) {
    // 16-500 at 1500 Hz: tone t at 1265.625 + 31.25 t Hz; with Reverse the order flips.
    for (bool reverse : {false, true})
        for (int tone : {0, 1, 7, 15}) {
            OliviaRig rig(ModeOlivia, 33012);
            int shift = 0;
            OliviaTxContext ctx{24000, reverse, &shift, &shift, nullptr, nullptr};
            int v = gray_decode8(tone);
            ASSERT_EQ(olivia_gray(v), tone);
            olivia_tx_symbol(rig.enc(), ctx, v);
            std::vector<double> x(rig.enc()->ring.get(), rig.enc()->ring.get() + 512);
            int placed = reverse ? 15 - tone : tone;
            double want = 1265.625 + 31.25 * placed;
            EXPECT_NEAR(PeakHz(x, want - 20, want + 20), want, 0.5) << tone << " reverse " << reverse;
        }
}

TEST_F(OliviaTx, PhaseJumpsAlternateStartingNegative) {
    OliviaRig rig(ModeOlivia, 33012);
    int shift = 0;
    OliviaTxContext ctx{24000, false, &shift, &shift, nullptr, nullptr};
    const uint32_t inc = 20250u * kPhasePerSixteenthHz;  // tone 0
    const uint32_t expect_jump[] = {0xC0000000u, 0x40000000u, 0xC0000000u, 0x40000000u};
    for (uint32_t jump : expect_jump) {
        uint32_t before = rig.enc()->phase;
        olivia_tx_symbol(rig.enc(), ctx, 0);
        EXPECT_EQ(rig.enc()->phase - before - 512u * inc, jump);
    }
}

TEST_F(OliviaTx, OverlappedSymbolsStayInRange) {
    OliviaRig rig(ModeOlivia, 33016);
    rig.tx.SetText(U16(test::Narrow(test::PrintableAscii())));
    std::vector<int16_t> out;
    rig.ch.StopRequested = 1;
    ASSERT_GT(rig.RunToEnd(&out), 0);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 16000);
    EXPECT_LE(peak, 32766);
}

}  // namespace
}  // namespace mt
