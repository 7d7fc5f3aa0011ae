// MFSK8 as other stations send it (test::ReferenceMfsk, made without the modem's
// transmitter): five 5x5 interleaver matrices and 32 tones centred on a carrier at
// any frequency. Our receiver, tuned to the carrier as an operator sets it and with
// squelch 50 and AFC on, must print the text exactly: the standard receiver and the
// enhanced one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

struct PeerCase {
    double carrier_hz;
    double snr_db;
    uint32_t seed;
};

class Mfsk8Peer : public ::testing::TestWithParam<ReceiverKind> {};

TEST_P(Mfsk8Peer, CopiesAnotherStationsMfsk8Exactly) {
    const std::u16string text = u"CQ CQ de peer station, MFSK8 test: the quick brown fox 0123456789 pse k";
    const PeerCase cases[] = {
        {1000.0, 20, 1},
        {1500.37, -6, 2},
        {1733.81, -6, 3},
        {2211.13, -6, 4},
    };
    for (const PeerCase& c : cases) {
        const std::vector<int16_t> x =
            test::WithNoiseAround(test::ReferenceMfsk(
                                      ModeMfsk8, text, [&](double) { return c.carrier_hz; }, 2000),
                                  2.0, c.snr_db, c.seed);
        HeadlessStation rx;
        Channel* ch = rx.Active();
        rx.SetMode(ch, ModeMfsk8);
        ChannelSelectReceiver(ch, GetParam());
        ASSERT_EQ(ch->enhanced != nullptr, GetParam() == ReceiverKind::Enhanced);
        ch->RxFreq = ch->TxFreq = int(std::lround(c.carrier_hz * 16));
        ch->SquelchOn = 1;
        ch->SquelchLevel = 50;
        ch->Afc = 1;
        rx.Receive(x);
        const std::u16string got = rx.ReceivedText(0);
        EXPECT_NE(got.find(text), std::u16string::npos)
            << c.carrier_hz << " Hz at " << c.snr_db << " dB: " << test::Narrow(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, Mfsk8Peer, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
