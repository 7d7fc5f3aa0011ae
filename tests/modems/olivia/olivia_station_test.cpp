// Round trips through a whole station: Send, the transmit driver and the audio
// engine on one side; the sound input and the receive dispatch on the other, with
// the standard receiver or the enhanced one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/olivia/olivia_modem.h"
#include "olivia_link.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

using namespace mt::test;

// Enough silence after a transmission for the receiver to print its last block
// (it prints three and a half block periods late) and to finish its batch.
std::vector<int16_t> WithTail(std::vector<int16_t> x, double seconds) {
    x.resize(x.size() + static_cast<size_t>(seconds * 8000), 0);
    return x;
}

// The receiving side's channels on the suite's receiver.
class OliviaStationReceive : public ::testing::TestWithParam<ReceiverKind> {
  protected:
    void Select(Channel* ch) {
        ChannelSelectReceiver(ch, GetParam());
        EXPECT_EQ(ch->enhanced != nullptr, GetParam() == ReceiverKind::Enhanced) << ch->Mode;
    }
};

TEST_P(OliviaStationReceive, RoundTripEveryMode) {
    // The echo shows the queued characters: as typed in OLIVIA and CONTESTIA, as
    // the codes read back in RTTYM.
    struct Row {
        int mode, submode;
        const char* sent;
        const char* echo;
        const char* expect;
        double tail_s;
    };
    const Row rows[] = {
        {ModeOlivia, 33012, "cq de test, 73 {ok}", "cq de test, 73 {ok}", "cq de test, 73 {ok}", 12},
        {ModeContestia, 33015, "cq de test, 73 {ok}", "cq de test, 73 {ok}", "CQ DE TEST, 73 ?OK?", 6},
        {ModeRttym, 33011, "cq de test 9 a-b", "CQ DE TEST 9 A-B", "CQ DE TEST 9 A-B", 3},
    };
    for (const Row& r : rows) {
        StationFixture tx, rx;
        tx.SetMode(tx.Active(), r.mode, r.submode);
        rx.SetMode(rx.Active(), r.mode, r.submode);
        Select(rx.Active());
        std::vector<int16_t> played = tx.Transmit(U16(r.sent));
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(Narrow(tx.RxText()), r.echo);
        std::vector<int16_t> x = WithTail(played, r.tail_s);
        AddNoise(x, -3.0, 99, 0, played.size());
        std::u16string got = rx.Receive(x);
        EXPECT_EQ(MessageErrorRate(U16(r.expect), got), 0.0) << r.mode << ": " << Narrow(got);
    }
}

TEST(OliviaStation, TransmissionLengthIsWholeSteps) {
    // 16-500: "h" starts block 1 at the first step, "i" waits for block 2; the end
    // mark is seen at the third step; the step after block 2 ends it: 129 steps of
    // 256 samples.
    StationFixture st;
    st.SetMode(st.Active(), ModeOlivia, 33012);
    std::vector<int16_t> played = st.Transmit(u"hi");
    EXPECT_EQ(played.size(), 129u * 256u);
}

TEST_P(OliviaStationReceive, TwoChannelsTwoModesOnePassband) {
    StationFixture a, b, rx;
    a.SetMode(a.Active(), ModeOlivia, 33014);
    b.SetMode(b.Active(), ModeContestia, 33013);
    a.Active()->TxFreq = 16000;  // 1000 Hz
    b.Active()->TxFreq = 32000;  // 2000 Hz
    std::vector<int16_t> sa = a.Transmit(u"first station here");
    std::vector<int16_t> sb = b.Transmit(u"SECOND ONE");
    std::vector<int16_t> mix(std::max(sa.size(), sb.size()) + 12 * 8000, 0);
    for (size_t i = 0; i < sa.size(); ++i) mix[i] += sa[i] / 2;
    for (size_t i = 0; i < sb.size(); ++i) mix[i] += sb[i] / 2;
    Channel* c0 = rx.Active();
    rx.SetMode(c0, ModeOlivia, 33014);
    Select(c0);
    c0->RxFreq = 16000;
    Channel* c1 = rx.NewChannel();
    ASSERT_NE(c1, nullptr);
    rx.SetMode(c1, ModeContestia, 33013);
    Select(c1);
    c1->RxFreq = 32000;
    rx.Receive(mix);
    EXPECT_EQ(MessageErrorRate(u"first station here", rx.RxText(0)), 0.0) << Narrow(rx.RxText(0));
    EXPECT_EQ(MessageErrorRate(u"SECOND ONE", rx.RxText(1)), 0.0) << Narrow(rx.RxText(1));
}

TEST(OliviaStation, Ats3TransceiverGetsTonesNotSamples) {
    // With an ATS3 transceiver the tones go to it as symbols: the modem's own ring
    // is never filled or emptied.
    StationFixture st;
    st.SetMode(st.Active(), ModeOlivia, 33012);
    st.trx()->Type = TrxAts3Bell202;
    Channel* ch = st.Active();
    OliviaEncoder* enc = dynamic_cast<OliviaModem&>(*ch->modem).tx.get();
    ChannelAppendTx(ch, u"ats3");
    ch->StartTransmit();
    for (int s = 0; s < 70; ++s) ASSERT_EQ(ch->TransmitStep(), 0);
    EXPECT_EQ(enc->ring_pos, 0);
    for (int n = 0; n < 512; ++n) ASSERT_EQ(enc->ring[n], 0);
    EXPECT_EQ(enc->block_pos, 70 - 64);
    st.trx()->Type = TrxVox;
}

INSTANTIATE_TEST_SUITE_P(Receivers, OliviaStationReceive, BothReceivers(), ReceiverName);

}  // namespace
}  // namespace mt
