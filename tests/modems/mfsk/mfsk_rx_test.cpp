// The MFSK receiver's decisions: silence, the squelch and pairing rule, AFC.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/channel.h"
#include "modems/mfsk/mfsk_modem.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

MfskModem* ModemOf(HeadlessStation& hs) { return dynamic_cast<MfskModem*>(hs.Active()->modem.get()); }

TEST(MfskReceive, SilenceGivesNoInformationAndNoCharacters) {
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        HeadlessStation rx;
        rx.SetMode(rx.Active(), mode);
        MfskModem* m = ModemOf(rx);
        rx.Receive(std::vector<int16_t>(80000, 0));
        for (int j = 0; j < m->bits; ++j) EXPECT_EQ(m->soft[j], 128) << "mode " << mode << " bit " << j;
        EXPECT_EQ(m->acc[kMfskDecA], 0);  // every step metric was 0
        EXPECT_EQ(m->acc[kMfskDecB], 0);
        EXPECT_EQ(m->metric, 0);
        EXPECT_EQ(rx.ReceivedText(0), u"");
    }
}

// A decoder output reaches the varicode receiver only if its pairing is at
// least as good as the other one and, with the squelch on, the signal quality
// of the symbols it was sent in is at least the squelch level. acc 4000 with
// step metrics of 125 keeps the metric at (4000 + 40) / 80 = 50.
struct SquelchCase {
    const char* what;
    int squelch_on, level;
    int32_t other_acc;
    bool delivered;
    int quality = 50;
};

TEST(MfskReceive, SquelchAndPairingDecideWhatIsPrinted) {
    const SquelchCase cases[] = {
        {"squelch off", 0, 100, 0, true},
        {"quality exactly at the level", 1, 50, 0, true},
        {"quality one below the level", 1, 51, 0, false},
        {"quality one below the level, squelch off", 0, 51, 0, true},
        {"the other pairing equal", 0, 50, 4000, true},
        {"the other pairing better", 0, 50, 4001, false},
    };
    for (const SquelchCase& c : cases) {
        HeadlessStation rx;
        rx.SetMode(rx.Active(), ModeMfsk16);
        Channel* ch = rx.Active();
        ch->SquelchOn = c.squelch_on;
        ch->SquelchLevel = c.level;
        MfskModem* m = ModemOf(rx);
        m->varicode.reg = 0;
        for (uint8_t& q : m->quality_hist) q = uint8_t(c.quality);
        m->acc[kMfskDecA] = c.other_acc;
        for (int bit : {1, 0, 0, 0, 1}) {  // 'e' (1000), ended by the next word's 1
            m->acc[kMfskDecB] = 4000;
            mfsk_take_decoded_bit(m, kMfskDecB, bit, 125);
            ASSERT_EQ(m->acc[kMfskDecB], 4000) << c.what;
        }
        if (!c.other_acc || c.delivered) { EXPECT_EQ(m->metric, 50) << c.what; }
        EXPECT_EQ(rx.ReceivedText(0), c.delivered ? u"e" : u"") << c.what;
    }
}

// A transmitter off frequency by tx_offset (1/16 Hz), received with AFC.
struct AfcCase {
    const char* what;
    int tx_offset;
    int afc, tx_lock;
    int rx_min, rx_max;  // where RxFreq ends, 1/16 Hz from the start
};

// The classic AFC rule, which the modem keeps beside its default one.
TEST(MfskReceive, AfcPullsInOutsideItsDeadBand) {
    const AfcCase cases[] = {
        // 4 Hz high (e = 8): one unit per repeated tone until about 2 Hz are left (e = 4).
        {"4 Hz high", 64, 1, 0, 28, 40},
        {"4 Hz high, TX locked", 64, 1, 1, 28, 40},
        // e = -8 moves down until e = -3 (1.5 Hz) is left; the first symbols of the
        // over, measured while the filter still fills, may add a unit or two.
        {"4 Hz low", -64, 1, 0, -48, -36},
        {"AFC off", 64, 0, 0, 0, 0},
    };
    const std::u16string text = test::QsoText() + u" " + test::QsoText();
    for (const AfcCase& c : cases) {
        HeadlessStation tx;
        tx.SetMode(tx.Active(), ModeMfsk16);
        tx.Active()->TxFreq = 24000 + c.tx_offset;
        std::vector<int16_t> x = test::PlayTransmission(tx, text);
        HeadlessStation rx;
        rx.SetMode(rx.Active(), ModeMfsk16);
        Channel* ch = rx.Active();
        ch->Afc = c.afc;
        ch->TxLock = c.tx_lock;
        ModemOf(rx)->classic_afc = true;
        rx.Receive(x);
        EXPECT_GE(ch->RxFreq - 24000, c.rx_min) << c.what;
        EXPECT_LE(ch->RxFreq - 24000, c.rx_max) << c.what;
        EXPECT_EQ(ch->TxFreq, c.tx_lock ? 24000 : ch->RxFreq) << c.what;
        EXPECT_LE(test::TextErrorRate(text, rx.ReceivedText(0)), 0.01) << c.what;
    }
}

// A steady carrier on tone 0 (the all-zero code word, so the metric stays up)
// off by error_hz: e is twice the error in hertz, and RxFreq moves by
// (e + 3) >> 3, at most one unit per symbol, until e lies in -3 .. 4. The
// symbol after a move is still measured partly at the old oscillator
// frequency, so a pull-in stops one unit past the edge of the dead band.
struct DeadBandCase {
    double error_hz;
    int final_move;  // 1/16 Hz
};

TEST(MfskReceive, AfcDeadBandOnASteadyTone) {
    const DeadBandCase cases[] = {
        {2.2, 0},       {-1.7, 0}, {0.0, 0}, {2.8, 5 + 1},  // e = 5 moves until the error is below 2.5 Hz
        {-2.3, -5 - 1},                                     // e = -4 moves until the error is above -2 Hz
        {4.03, 25 + 1},                                     // 4 Hz high, e = 8
    };
    for (const DeadBandCase& c : cases) {
        HeadlessStation rx;
        rx.SetMode(rx.Active(), ModeMfsk16);
        Channel* ch = rx.Active();
        ch->SquelchLevel = 0;
        ch->Afc = 0;  // on from symbol 4
        MfskModem* m = ModemOf(rx);
        m->classic_afc = true;
        const double f = (24000 - 1875) / 16.0 + c.error_hz;
        int16_t block[512];
        int last = ch->RxFreq, settled = ch->RxFreq;
        long n = 0;
        for (int sym = 0; sym < 400; ++sym) {
            if (sym == 4) {  // the filter has filled: steady vectors from here on
                ch->Afc = 1;
                settled = ch->RxFreq;
            }
            for (int16_t& v : block) v = int16_t(std::lround(4000 * std::sin(2 * M_PI * f * double(n++) / 8000)));
            mfsk_rx_samples(m, block, 512);  // exactly one symbol ends in each block
            ASSERT_LE(std::abs(ch->RxFreq - last), 1) << c.error_hz << " Hz, symbol " << sym;
            last = ch->RxFreq;
        }
        EXPECT_EQ(ch->RxFreq - settled, c.final_move) << c.error_hz << " Hz";
    }
}

TEST(MfskReceive, ReverseOnOneSideOnlyLosesTheText) {
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        HeadlessStation tx;
        tx.SetMode(tx.Active(), mode);
        tx.Active()->Reverse = 1;
        const std::u16string text = u"one side reversed";
        std::vector<int16_t> x = test::PlayTransmission(tx, text);
        HeadlessStation rx;
        rx.SetMode(rx.Active(), mode);
        rx.Receive(x);
        EXPECT_GT(test::TextErrorRate(text, rx.ReceivedText(0)), 0.5) << "mode " << mode;
    }
}

}  // namespace
}  // namespace mt
