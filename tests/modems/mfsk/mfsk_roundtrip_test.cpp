// MFSK16 and MFSK8 through the whole station: text in the transmit pane, the
// transmit driver and audio engine into samples, the receive dispatch back
// into text, on the standard receiver and on the enhanced one.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/channel.h"
#include "headless/headless_station.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::U16;

std::vector<int16_t> Send(int mode, const std::u16string& text, int reverse = 0, int freq = 24000) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), mode);
    tx.Active()->Reverse = reverse;
    tx.Active()->TxFreq = freq;
    std::vector<int16_t> played = test::PlayTransmission(tx, text);
    return played;
}

std::u16string Hear(ReceiverKind kind, int mode, const std::vector<int16_t>& samples, int reverse, int freq) {
    HeadlessStation rx;
    rx.SetMode(rx.Active(), mode);
    ChannelSelectReceiver(rx.Active(), kind);
    EXPECT_EQ(rx.Active()->enhanced != nullptr, kind == ReceiverKind::Enhanced) << mode;
    rx.Active()->Reverse = reverse;
    rx.Active()->RxFreq = freq;
    std::vector<int16_t> padded = samples;
    padded.resize(padded.size() + 16000, 0);  // let the decoder's delay run out
    rx.Receive(padded);
    return rx.ReceivedText(0);
}

struct RoundTrip {
    const char* name;
    int mode;
    int tx_reverse, rx_reverse;
    int freq;
};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced Mfsk16LowChannel", "at 62.5 Hz (tone 0 at 0 Hz) the over's first 16 characters are lost or garbled"},
};

class MfskRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTrip, ReceiverKind>> {};

TEST_P(MfskRoundTrip, TextComesBackAtNoNoise) {
    const RoundTrip& p = std::get<0>(GetParam());
    const std::u16string text = U16("CQ de MT0XYZ: the quick brown fox, 0123456789 {~}");
    std::u16string got =
        Hear(std::get<1>(GetParam()), p.mode, Send(p.mode, text, p.tx_reverse, p.freq), p.rx_reverse, p.freq);
    // CR STX CR before and CR EOT CR after the text arrive as control characters.
    test::KnownFailures known(std::get<1>(GetParam()), kKnown);
    known.Check(std::string(test::NameOf(std::get<1>(GetParam()))) + " " + p.name,
                got.find(text) != std::u16string::npos, "printed \"" + test::Narrow(got) + "\"");
}

INSTANTIATE_TEST_SUITE_P(Modes, MfskRoundTrip,
                         ::testing::Combine(::testing::Values(RoundTrip{"Mfsk16", ModeMfsk16, 0, 0, 24000},
                                                              RoundTrip{"Mfsk8", ModeMfsk8, 0, 0, 24000},
                                                              RoundTrip{"Mfsk16Reversed", ModeMfsk16, 1, 1, 24000},
                                                              RoundTrip{"Mfsk8Reversed", ModeMfsk8, 1, 1, 24000},
                                                              RoundTrip{"Mfsk16LowChannel", ModeMfsk16, 0, 0, 1000},
                                                              RoundTrip{"Mfsk8High", ModeMfsk8, 0, 0, 40000}),
                                            test::BothReceivers()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + test::NameOf(std::get<1>(info.param));
                         });

// The mode switch builds the modem for modes 3 and 11 only; the band drawn by
// the waterfall is (T - 1) tone spacings wide, and MFSK has no submodes.
TEST(MfskBuild, ModesBandwidthAndSubmode) {
    struct Case {
        int mode;
        bool built;
        int bandwidth;
    };
    for (const Case& c : {Case{ModeMfsk16, true, 3750}, Case{ModeMfsk8, true, 3875}}) {
        HeadlessStation hs;
        Channel* ch = hs.Active();
        hs.SetMode(ch, c.mode, SubThrob2);
        ASSERT_EQ(ch->HasModem(), c.built);
        EXPECT_EQ(ch->Bandwidth, c.bandwidth);
        EXPECT_EQ(ch->Submode, 0);
        hs.SetMode(ch, ModeThrob);  // the old modem is destroyed, the new one built
        EXPECT_TRUE(ch->HasModem());
    }
    HeadlessStation hs;
    Channel* ch = hs.Active();
    ch->Mode = ModeThrob;
    const int submode = ch->Submode;
    EXPECT_EQ(MfskNew(ch->Link()), nullptr);  // not an MFSK mode: nothing built
    EXPECT_EQ(ch->Submode, submode);
}

}  // namespace
}  // namespace mt
