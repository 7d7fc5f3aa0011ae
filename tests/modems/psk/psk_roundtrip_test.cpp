// PSK through the whole station: text into the transmit pane, Send, the transmit
// driver and the audio engine into samples; samples through the sound input and
// the receive dispatch into the receive pane of a second station, its channel on
// the standard receiver or, where the submode has one, the enhanced one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modems/enhanced_rx_tools.h"
#include "modems/psk/psk.h"
#include "modems/psk/psk_modem.h"
#include "modems/psk/psk_test_channel.h"
#include "modems/registry.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::StationFixture;

constexpr int kHz = 16;  // channel frequencies are in 1/16 Hz

struct Link {
    int submode = 33030;
    int tx_freq = 1500 * kHz;
    int rx_freq = 1500 * kHz;
    int reverse_tx = 0, reverse_rx = 0;
    int afc = 0, tx_lock = 0, squelch = 0;
    int sync = 1;
};

class PskRoundTrip : public ::testing::TestWithParam<ReceiverKind> {
  protected:
    bool Has(int submode) const { return test::HasReceiver(GetParam(), ModePsk, submode); }
    void SetUp() override { Fresh(); }
    // New stations on both sides (the modems share their phase and state across
    // transmit and receive).
    void Fresh() {
        tx_ = std::make_unique<StationFixture>();
        rx_ = std::make_unique<StationFixture>();
    }

    std::vector<int16_t> Send(const Link& l, const std::u16string& text) {
        Channel* ch = tx_->Active();
        tx_->SetMode(ch, ModePsk, l.submode);
        ch->TxFreq = ch->RxFreq = l.tx_freq;
        ch->Reverse = l.reverse_tx;
        return tx_->Transmit(text);
    }

    std::u16string Hear(const Link& l, const std::vector<int16_t>& samples) {
        Channel* ch = rx_->Active();
        rx_->SetMode(ch, ModePsk, l.submode);
        ChannelSelectReceiver(ch, GetParam());
        ch->RxFreq = l.rx_freq;
        ch->TxFreq = l.rx_freq;
        ch->Reverse = l.reverse_rx;
        ch->Afc = l.afc;
        ch->TxLock = l.tx_lock;
        ch->SquelchOn = l.squelch;
        ch->SyncSpeed = l.sync;
        rx_->Receive(samples);
        return rx_->RxText();
    }

    std::unique_ptr<StationFixture> tx_, rx_;
};

TEST_P(PskRoundTrip, EverySubmodeCarriesEveryPrintableCharacterAtBothEndsOfThePassband) {
    const std::u16string text = test::PrintableAscii();
    for (int submode : {33030, 33031, 33032, 33033, 33034, 33035}) {
        if (!Has(submode)) continue;
        for (int hz : {1000, 2300}) {
            for (int squelch : {0, 1}) {
                Link l;
                l.submode = submode;
                l.tx_freq = l.rx_freq = hz * kHz;
                l.squelch = squelch;
                Fresh();
                const std::string got = test::Narrow(Hear(l, Send(l, text)));
                const std::string want = test::Narrow(text);
                if (squelch) {
                    EXPECT_EQ(got, want) << "submode " << submode << " at " << hz << " Hz";
                } else {
                    // Open, the receiver also reads the silence before the preamble
                    // (an unchanged phase, a 1) and may print a space for it.
                    const size_t at = got.rfind(want);
                    EXPECT_TRUE(at != std::string::npos && at + want.size() == got.size() &&
                                got.substr(0, at).find_first_not_of(' ') == std::string::npos)
                        << "submode " << submode << " at " << hz << " Hz, squelch off: \"" << got << '"';
                }
            }
        }
    }
}

TEST_P(PskRoundTrip, FastAndSlowSymbolTimingLockOn) {
    const std::u16string text = u"sync speed check 0123456789";
    for (int submode : {33030, 33032, 33035}) {
        if (!Has(submode)) continue;
        for (int sync : {0, 2}) {
            Link l;
            l.submode = submode;
            l.sync = sync;
            l.squelch = 1;
            Fresh();
            EXPECT_EQ(test::Narrow(Hear(l, Send(l, text))), test::Narrow(text))
                << "submode " << submode << " sync " << sync;
        }
    }
}

TEST_P(PskRoundTrip, Qpsk31WithReverseOnBothSides) {
    Link l;
    l.submode = 33033;
    l.reverse_tx = l.reverse_rx = 1;
    const std::u16string text = u"CQ CQ de reversed sideband, k";
    EXPECT_EQ(test::Narrow(Hear(l, Send(l, text))), test::Narrow(text));
}

TEST_P(PskRoundTrip, Qpsk31ReversedOnOneSideOnlyIsNotUnderstood) {
    Link l;
    l.submode = 33033;
    l.reverse_tx = 1;
    const std::u16string text = u"the quick brown fox jumps over the lazy dog";
    EXPECT_NE(test::Narrow(Hear(l, Send(l, text))), test::Narrow(text));
}

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced BPSK31, 5 Hz off, lock *", "pulls in later: the over's first 37 characters are lost"},
};

TEST_P(PskRoundTrip, AfcPullsOntoASignalFiveHertzOffAndTxLockKeepsTxFreq) {
    test::KnownFailures known(GetParam(), kKnown);
    const std::u16string text = u"afc test: the quick brown fox jumps over the lazy dog 0123456789";
    for (int lock : {0, 1}) {
        Link l;
        l.tx_freq = 1505 * kHz;
        l.rx_freq = 1500 * kHz;
        l.afc = 1;
        l.tx_lock = lock;
        // With the squelch closed after the end sequence AFC holds the frequency the
        // signal had; open, it would walk on the silence that follows.
        l.squelch = 1;
        Fresh();
        std::vector<int16_t> samples = Send(l, text);
        const std::u16string got = Hear(l, samples);
        known.Check(std::string(test::NameOf(GetParam())) + " BPSK31, 5 Hz off, lock " + std::to_string(lock),
                    test::Narrow(got).find("quick brown fox jumps over the lazy dog 0123456789") != std::string::npos,
                    "printed \"" + test::Narrow(got) + "\", ends at " + std::to_string(rx_->Active()->RxFreq / 16.0));
        Channel* ch = rx_->Active();
        EXPECT_NEAR(ch->RxFreq, 1505 * kHz, 1 * kHz) << "lock " << lock;
        EXPECT_EQ(ch->TxFreq, lock ? 1500 * kHz : ch->RxFreq) << "lock " << lock;
    }
}

// Digital silence has no phase to measure: with the squelch open, AFC holds the
// frequency through the silence before and after a recording instead of walking.
TEST_P(PskRoundTrip, AfcWithTheSquelchOpenHoldsThroughDigitalSilence) {
    Link l;
    l.tx_freq = 1505 * kHz;
    l.rx_freq = 1500 * kHz;
    l.afc = 1;
    l.squelch = 0;
    Fresh();
    std::vector<int16_t> samples(5 * 8000, 0);
    const std::vector<int16_t> over = Send(l, u"after five seconds of silence the text comes through");
    samples.insert(samples.end(), over.begin(), over.end());
    const std::u16string got = Hear(l, samples);  // the station adds twelve more seconds of silence
    EXPECT_NE(test::Narrow(got).find("the text comes through"), std::string::npos) << test::Narrow(got);
    EXPECT_NEAR(rx_->Active()->RxFreq, 1505 * kHz, 1 * kHz);
}

TEST_P(PskRoundTrip, TwoChannelsCopyTheirOwnStationsInOnePassband) {
    Link a, b;
    a.submode = 33030;
    a.tx_freq = 1000 * kHz;
    b.submode = 33034;
    b.tx_freq = 1200 * kHz;
    const std::u16string ta = u"first station on one thousand hertz";
    const std::u16string tb = u"second station, PSK63F two hundred hertz higher";
    std::vector<int16_t> mix = Send(a, ta);
    Fresh();
    const std::vector<int16_t> sb = Send(b, tb);
    mix.resize(std::max(mix.size(), sb.size()), 0);
    for (size_t i = 0; i < sb.size(); ++i) mix[i] = int16_t(mix[i] + sb[i]);

    Channel* c0 = rx_->Active();
    rx_->SetMode(c0, ModePsk, a.submode);
    ChannelSelectReceiver(c0, GetParam());
    c0->RxFreq = a.tx_freq;
    c0->SquelchOn = 1;
    Channel* c1 = rx_->NewChannel();
    ASSERT_NE(c1, nullptr);
    rx_->SetMode(c1, ModePsk, b.submode);
    ChannelSelectReceiver(c1, GetParam());  // PSK63F keeps the standard one
    c1->RxFreq = b.tx_freq;
    c1->SquelchOn = 1;
    rx_->Receive(mix);
    EXPECT_EQ(test::Narrow(rx_->RxText(0)), test::Narrow(ta));
    EXPECT_EQ(test::Narrow(rx_->RxText(1)), test::Narrow(tb));
}

TEST_P(PskRoundTrip, SentCharactersAreEchoedInTheSendersPane) {
    if (GetParam() == ReceiverKind::Enhanced) GTEST_SKIP() << "the sender's own echo: no receiver in it";
    Link l;
    l.submode = 33034;
    Send(l, u"echo me");
    EXPECT_EQ(test::Narrow(tx_->RxText()), "echo me");
}

TEST_P(PskRoundTrip, Bpsk31CopiesAtMinusEightDecibels) {
    // Sensitivity spot check (the full sweep is a measurement, not a test): 2500 Hz
    // noise bandwidth, where a 31-baud receiver should still copy almost everything.
    const std::u16string text =
        u"The quick brown fox jumps over the lazy dog while the operator calls CQ on twenty metres.";
    Link l;
    l.squelch = 1;
    std::vector<int16_t> samples = Send(l, text);
    test::AddNoise(samples, -8.0, 7);
    EXPECT_LE(test::CharErrorRate(text, Hear(l, samples)), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Receivers, PskRoundTrip, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
