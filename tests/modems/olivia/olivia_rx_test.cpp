// The receiver: soft symbols, clean links for every mode and submode, frequency
// search, reverse, squelch, and a sensitivity sweep kept out of the normal run. The
// clean links and the frequency search run on the enhanced receiver as well.
#include <gtest/gtest.h>

#include <chrono>

#include "common/modes.h"
#include "dsp/fixed.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/olivia/olivia_code.h"
#include "modems/olivia/olivia_rx.h"
#include "olivia_link.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using namespace mt::test;

class OliviaRx : public ::testing::Test {
  protected:
    void SetUp() override {
        quarter_table_build();
        sine_table_build();
    }
};

TEST_F(OliviaRx, SoftValueExtremes) {
    // 8 tones (3 bits): all energy on tone t gives the full-scale value of each of
    // the bits of t's symbol value, +32767 for a 0 and -32768 for a 1.
    uint8_t inv_gray[8];
    for (int t = 0; t < 8; ++t) inv_gray[t] = static_cast<uint8_t>(gray_decode8(t));
    for (int t = 0; t < 8; ++t)
        for (int32_t level : {1, 3, 40000, 0x7FFFFFFF >> 3}) {
            int32_t e[15] = {};
            e[2 * t] = level;
            int16_t soft[3];
            olivia_soft_symbol(e, 8, 3, inv_gray, soft);
            for (int q = 0; q < 3; ++q)
                EXPECT_EQ(soft[q], ((inv_gray[t] >> q) & 1) ? -32768 : 32767) << t << " " << level;
        }
    int32_t silent[15] = {};
    int16_t soft[3] = {1, 1, 1};
    olivia_soft_symbol(silent, 8, 3, inv_gray, soft);
    EXPECT_EQ(soft[0] | soft[1] | soft[2], 0);
    // Equal energy on a 0 and a 1 of bit 0 only: bit 0 balanced, bits 1 and 2 positive.
    int32_t two[15] = {};
    two[0] = two[2] = 5000;  // tones 0 and 1: values 0 and 1
    olivia_soft_symbol(two, 8, 3, inv_gray, soft);
    EXPECT_EQ(soft[0], 0);
    EXPECT_EQ(soft[1], 32767);
}

TEST_F(OliviaRx, LowFrequencyKeepsSearchMargin) {
    OliviaParams p;
    ASSERT_TRUE(olivia_params(ModeOlivia, 33012, &p));
    std::unique_ptr<OliviaReceiver> owner = olivia_rx_new(p);
    OliviaReceiver* rx = owner.get();
    ASSERT_NE(rx, nullptr);
    olivia_rx_configure(rx, 24000, 0, 0);
    EXPECT_EQ(rx->k0, 81);  // 1250 Hz lower edge / 15.625 Hz, plus one: 1265.625 Hz
    for (int f : {0, 1600, 4000, -24000}) {
        olivia_rx_configure(rx, f, 0, 0);
        EXPECT_EQ(rx->k0, kOliviaSearchMargin) << f;
    }
    // Any frequency, however far off, stays inside the spectrum.
    olivia_rx_configure(rx, 0x7FFFFFFF, 0, 0);
    std::vector<int16_t> noise(16 * 512, 1000);
    int shift = 0;
    olivia_rx_process(rx, noise.data(), static_cast<int>(noise.size()), &shift);
}

const char kMessage[] = "CQ CQ DE TEST 73, 1234567890 ?!";

// The receivers both: the standard one and the enhanced one.
class OliviaRxOn : public OliviaRx, public ::testing::WithParamInterface<ReceiverKind> {};

TEST_P(OliviaRxOn, CleanLinkEveryModeAndSubmode) {
    for (int mode : {ModeOlivia, ModeContestia, ModeRttym})
        for (int submode = 33010; submode <= 33016; ++submode) {
            std::u16string text = U16(kMessage);
            LinkSignal s;
            s.mode = mode;
            s.submode = submode;
            LinkReceiver r;
            r.mode = mode;
            r.submode = submode;
            r.receiver = GetParam();
            std::u16string got = Decode(r, MakeSignal(s, text));
            EXPECT_EQ(MessageErrorRate(text, got), 0.0) << mode << " " << submode << ": " << Narrow(got);
        }
}

TEST_P(OliviaRxOn, FrequencySearchAndReverse) {
    // 16-500 at 1500 Hz; 31.25 Hz per tone spacing is 500 sixteenths of a hertz.
    struct Row {
        int tx_offset, tx_reverse, rx_reverse;
        bool decodes;
    };
    const Row rows[] = {
        {3 * 500, 0, 0, true}, {-3 * 500, 0, 0, true}, {5 * 500, 0, 0, false}, {0, 1, 1, true}, {0, 1, 0, false},
    };
    std::u16string text = U16(kMessage);
    for (const Row& row : rows) {
        LinkSignal s;
        s.tx_freq = 24000 + row.tx_offset;
        s.reverse = row.tx_reverse;
        LinkReceiver r;
        r.reverse = row.rx_reverse;
        r.receiver = GetParam();
        std::u16string got = Decode(r, MakeSignal(s, text));
        double cer = MessageErrorRate(text, got);
        if (row.decodes)
            EXPECT_EQ(cer, 0.0) << row.tx_offset << ": " << Narrow(got);
        else
            EXPECT_GT(cer, 0.5) << row.tx_offset << ": " << Narrow(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, OliviaRxOn, BothReceivers(), ReceiverName);

TEST_F(OliviaRx, SquelchHoldsTextAndResumes) {
    // 4-500: short blocks. At -9 dB the figure is about 20, below what level 100
    // asks and above what level 20 asks.
    LinkSignal s;
    s.mode = ModeOlivia;
    s.submode = 33011;
    std::string msg;
    for (int i = 0; i < 6; ++i) msg += "abcdefghij";
    std::u16string text = U16(msg);
    std::vector<int16_t> x = MakeSignal(s, text);
    AddNoise(x, -9.0, 7);

    OliviaRig rig(ModeOlivia, 33011);
    rig.ch.LastWasTx = 0;
    rig.ch.SquelchOn = 1;
    rig.ch.SquelchLevel = 100;
    rig.ch.ResetReceiver();
    size_t half = x.size() / 2 / 2000 * 2000;
    for (size_t i = 0; i < half; i += 2000) rig.ch.ReceiveBlock(x.data() + i, 2000);
    EXPECT_EQ(rig.rx.Length(), 0);
    EXPECT_LT(rig.modem()->rx->last_judged, olivia_squelch_figure(100));
    EXPECT_GT(rig.modem()->rx->last_judged, olivia_squelch_figure(20));
    // Lowered below the figure: the next blocks print at once, the integration having gone on.
    rig.ch.SquelchLevel = 20;
    for (size_t i = half; i + 2000 <= x.size(); i += 2000) rig.ch.ReceiveBlock(x.data() + i, 2000);
    std::string got = Narrow(rig.rx.Text());
    EXPECT_GE(got.size(), msg.size() / 3);
    EXPECT_LT(MessageErrorRate(U16(got), text), 0.05) << got;
}

TEST_F(OliviaRx, ResetForgetsTheOldSignal) {
    // Half of one transmission, a reset, then another: nothing of the first prints
    // after the reset, the second decodes in full.
    LinkSignal s;
    s.submode = 33011;
    std::vector<int16_t> first = MakeSignal(s, U16("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
    std::vector<int16_t> second = MakeSignal(s, U16("second message"));
    OliviaRig rig(ModeOlivia, 33011);
    rig.ch.LastWasTx = 0;
    rig.ch.ResetReceiver();
    rig.ch.ReceiveBlock(first.data(), static_cast<int>(first.size() / 2));
    rig.ch.ResetReceiver();
    EXPECT_EQ(rig.modem()->rx->input_fill, 0);
    rig.rx.Clear();
    for (size_t i = 0; i + 2000 <= second.size(); i += 2000) rig.ch.ReceiveBlock(second.data() + i, 2000);
    std::string got = Narrow(rig.rx.Text());
    EXPECT_EQ(got.find('x'), std::string::npos) << got;
    EXPECT_EQ(MessageErrorRate(u"second message", rig.rx.Text()), 0.0) << got;
}

TEST_F(OliviaRx, OneLongCallLosesNothing) {
    // Ninety seconds of RTTYM 4-500 handed over in a single call: with the squelch
    // off, the noise before the message alone prints more characters than the output
    // queue holds, and the message at the end must still reach the pane.
    LinkSignal s;
    s.mode = ModeRttym;
    s.submode = 33011;
    const char16_t kText[] = u"THE END OF A LONG RECORDING";
    std::vector<int16_t> msg = MakeSignal(s, kText);
    const size_t lead = 90 * 8000;
    std::vector<int16_t> x(lead, 0);
    x.insert(x.end(), msg.begin(), msg.end());
    AddNoise(x, 10.0, 5, lead, x.size());
    OliviaRig rig(ModeRttym, 33011);
    rig.ch.LastWasTx = 0;
    rig.ch.RxFreq = 24000;
    rig.ch.ResetReceiver();
    rig.ch.ReceiveBlock(x.data(), static_cast<int>(x.size()));
    EXPECT_GT(rig.rx.Length(), kOliviaRxQueueSize);
    EXPECT_EQ(MessageErrorRate(kText, rig.rx.Text()), 0.0) << Narrow(rig.rx.Text());
}

TEST_F(OliviaRx, TxStartHandsOverQueuedCharacters) {
    OliviaRig rig(ModeOlivia, 33012);
    rig.ch.LastWasTx = 0;
    OliviaReceiver* rx = rig.modem()->rx.get();
    // Characters still queued (RxBlock normally empties the queue) go to the pane,
    // control characters included.
    rx->out_queue[0] = 'o';
    rx->out_queue[1] = 'k';
    rx->out_head = 2;
    rig.ch.StartTransmit();
    EXPECT_EQ(Narrow(rig.rx.Text()), "ok");
    EXPECT_EQ(olivia_rx_pop(rx), -1);
}

}  // namespace
}  // namespace mt
