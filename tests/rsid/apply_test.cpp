// A detection through the real receive dispatch switches the active channel; the
// whole path from one station's transmission with RSID to another's receiver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/snd_modem.h"
#include "common/modes.h"
#include "engine/station.h"
#include "headless/headless_station.h"
#include "rsid/rsid.h"
#include "testkit/rsid_burst.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

struct Case {
    const char* what;
    int code;
    int device_rate = 8000;
    int rx_ppm = 0;
    bool reverse = false;
    int continuous = 1;
    int mode = ModePsk, submode = SubBpsk31;
};

TEST(RsidApply, ADetectionSwitchesTheActiveChannel) {
    const Case cases[] = {
        {"BPSK31", 1},
        {"code 40 gives the PSK default", 40},
        {"MFSK16", 57, 8000, 0, false, 1, ModeMfsk16, 0},
        {"continuous off", 2, 8000, 0, false, 0, ModePsk, SubBpsk63},
        {"reversed sideband", 110, 8000, 0, true, 1, ModePsk, SubQpsk31},
        {"device at 11025", 1, 11025},
        {"receive correction", 4, 8000, 300, false, 1, ModePsk, SubBpsk125},
        {"device at 11025 with correction", 22, 11025, -250, false, 1, ModePsk, SubPsk63F},
    };
    for (const Case& c : cases) {
        HeadlessOptions o;
        o.device_rate = c.device_rate;
        o.rx_ppm = c.rx_ppm;
        HeadlessStation hs(o);
        Channel* ch = hs.Active();
        hs.SetMode(ch, ModeRtty);
        ch->RsidRx = 1;
        ch->RsidRange = 2;
        ch->RsidContinuous = c.continuous;
        ch->Reverse = c.reverse ? 1 : 0;
        ch->TxLock = 1;
        const int freq = 1234 * 16;
        auto burst = Burst8000(c.code, freq, c.reverse, 0.5, 3000);
        hs.Receive(c.device_rate == 11025 ? To11025(burst) : burst);
        EXPECT_EQ(ch->Mode, c.mode) << c.what;
        EXPECT_EQ(ch->Submode, c.submode) << c.what;
        EXPECT_LE(std::abs(ch->RxFreq - freq), kOneBin) << c.what << ": " << ch->RxFreq / 16.0 << " Hz";
        EXPECT_EQ(ch->TxFreq, ch->RxFreq) << c.what;
        EXPECT_EQ(ch->TxLock, 0) << c.what;
        EXPECT_EQ(ch->RsidRx, c.continuous) << c.what;
    }
}

TEST(RsidApply, NothingChangesWithReceptionOffOrWhileTransmitting) {
    HeadlessStation hs;
    Channel* ch = hs.Active();
    hs.SetMode(ch, ModeRtty);
    ch->RsidRx = 0;
    hs.Receive(Burst8000(1, 1000 * 16));
    EXPECT_EQ(ch->Mode, ModeRtty);
    EXPECT_EQ(ch->RxFreq, 24000);

    // A detection made while the channel transmits (the input is closed then; the
    // detector is driven directly and its result applied as the dispatch does) changes
    // nothing.
    ch->State = TxState::ModemStep;
    RsidDetector* d = hs.snd()->Rsid;
    rsid_set_range(d, 1, 650);
    auto s = To11025(Burst8000(1, 1000 * 16));
    int reports = 0;
    for (size_t pos = 0; pos < s.size(); pos += 2756) {
        RsidIdentification found;
        if (rsid_detect(d, s.data() + pos, static_cast<int>(std::min<size_t>(2756, s.size() - pos)), 0, &found)) {
            ++reports;
            ChannelApplyIdentifiedMode(hs.station(), found.mode, found.submode, found.frequency);
        }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ch->Mode, ModeRtty);
    EXPECT_EQ(ch->RxFreq, 24000);
    ch->State = TxState::Receiving;
}

// One station sends BPSK31 with RSID at 1234 Hz; the other listens in RTTY at 1500 Hz
// over the whole band, switches to BPSK31 on the burst and reads the text.
TEST(RsidApply, EndToEndFromTransmitterToReceiver) {
    for (int rate : {8000, 11025}) {
        HeadlessOptions o;
        o.device_rate = rate;
        HeadlessStation tx(o), rx(o);
        Channel* t = tx.Active();
        tx.SetMode(t, ModePsk, SubBpsk31);
        t->RsidTx = 1;
        t->TxFreq = t->RxFreq = 1234 * 16;
        std::vector<int16_t> played;
        ASSERT_TRUE(tx.Transmit(u"cq cq de test", &played, 60));
        Channel* r = rx.Active();
        rx.SetMode(r, ModeRtty);
        r->RsidRx = 1;
        r->RsidRange = 2;
        rx.Receive(played);
        EXPECT_EQ(r->Mode, ModePsk) << rate;
        EXPECT_EQ(r->Submode, SubBpsk31) << rate;
        EXPECT_LE(std::abs(r->RxFreq - 1234 * 16), kOneBin) << rate << ": " << r->RxFreq / 16.0 << " Hz";
        EXPECT_NE(rx.ReceivedText(0).find(u"de test"), std::u16string::npos) << rate;
    }
}

// The switched channel lands close enough to decode modes with no AFC to pull
// them in; bursts of modes that are never sent mirrored are found whatever the
// receiving channel's reverse says.
TEST(RsidApply, SwitchedChannelDecodesWithoutAfc) {
    struct Row {
        int mode, submode, freq_hz, rx_reverse;
        const char* text;
    };
    const Row rows[] = {
        {ModePsk, SubQpsk31, 1000, 0, "cq cq de k1xyz pse k"},
        {ModePsk, SubQpsk31, 2213, 0, "cq cq de k1xyz pse k"},
        {ModeThrob, SubThrob2, 1000, 0, "CQ CQ DE K1XYZ PSE K"},
        {ModeThrob, SubThrob1, 1777, 1, "CQ CQ DE K1XYZ PSE K"},
        {ModeThrob, SubThrob4, 650, 1, "CQ CQ DE K1XYZ PSE K"},
        {ModeThrobx, SubThrob2, 1500, 1, "CQ CQ DE K1XYZ PSE K"},
        {ModeThrobx, SubThrob1, 2345, 0, "CQ CQ DE K1XYZ PSE K"},
        {ModeOlivia, SubOlivia16_500, 1200, 1, "cq cq de k1xyz pse k"},
    };
    for (const Row& r : rows) {
        HeadlessStation tx, rx;
        Channel* t = tx.Active();
        tx.SetMode(t, r.mode, r.submode);
        t->Reverse = r.rx_reverse && r.mode == ModeOlivia;  // the OLIVIA sender mirrors too
        t->RsidTx = 1;
        t->TxFreq = t->RxFreq = r.freq_hz * 16;
        std::vector<int16_t> played;
        ASSERT_TRUE(tx.Transmit(test::U16(r.text), &played, 600));
        Channel* c = rx.Active();
        rx.SetMode(c, ModeRtty);
        c->RsidRx = 1;
        c->RsidRange = 2;
        c->Reverse = r.rx_reverse;
        c->Afc = 0;
        rx.Receive(played);
        const std::string tag = std::to_string(r.mode) + "/" + std::to_string(r.submode) + " at " +
                                std::to_string(r.freq_hz) + (r.rx_reverse ? " reverse" : "");
        EXPECT_EQ(c->Mode, r.mode) << tag;
        EXPECT_EQ(c->Submode, r.submode) << tag;
        EXPECT_LE(std::abs(c->RxFreq - r.freq_hz * 16), 16) << tag << ": " << c->RxFreq / 16.0 << " Hz";
        // The first letters may fall to a receiver that starts inside a block or a symbol.
        EXPECT_NE(rx.ReceivedText(0).find(test::U16(r.text + 3)), std::u16string::npos)
            << tag << ": " << test::Narrow(rx.ReceivedText(0));
    }
}

}  // namespace
}  // namespace mt::test
