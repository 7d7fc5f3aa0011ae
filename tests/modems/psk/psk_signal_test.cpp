// The transmitted PSK signal symbol by symbol, and the receiver's squelch on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dsp/viterbi.h"
#include "modems/psk/psk_ats3.h"
#include "modems/psk/psk_test_channel.h"
#include "modems/registry.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

using test::PskTestChannel;
using test::StationFixture;

std::vector<int16_t> TransmitBpsk31(const std::u16string& text, int hz) {
    StationFixture st;
    Channel* ch = st.Active();
    st.SetMode(ch, ModePsk, 33030);
    ch->TxFreq = ch->RxFreq = hz * 16;
    return st.Transmit(text);
}

// Carrier amplitude around the middle of symbol k (one period at 1000 Hz).
int MidAmplitude(const std::vector<int16_t>& s, int k, int L) {
    int peak = 0;
    for (int i = k * L + L / 2 - 4; i < k * L + L / 2 + 4; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

TEST(PskSignal, Bpsk31FramesACharacterWithRampReversalsSteadyCarrierAndFall) {
    const int L = 256;
    const std::vector<int16_t> s = TransmitBpsk31(u"e", 1000);
    // Ramp, 31 reversals, "e" = 1 1 0 0 (two unchanged, two reversals), 31 steady, fall.
    ASSERT_EQ(s.size(), size_t(68 * L));
    const int full = MidAmplitude(s, 33, L);
    EXPECT_NEAR(full, 16383 / 2, 200);  // half scale, then the default 50 % TX volume
    const char* expect = "h"
                         "0000000000000000000000000000000"  // rise from silence, then reversals
                         "FF00"                             // e
                         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"  // end: steady carrier
                         "h";                               // fall to silence
    for (int k = 0; k < 68; ++k) {
        const int a = MidAmplitude(s, k, L);
        switch (expect[k]) {
        case '0': EXPECT_LT(a, full / 20) << "symbol " << k << " should reverse"; break;
        case 'F': EXPECT_GT(a, full * 19 / 20) << "symbol " << k << " should keep the phase"; break;
        case 'h': EXPECT_NEAR(a, full / 2, full / 10) << "symbol " << k << " is half way"; break;
        }
    }
    EXPECT_EQ(s.front(), 0);  // starts from silence
    int tail = 0;
    for (int i = 67 * L + L - 8; i < 68 * L; ++i) tail = std::max(tail, std::abs(int(s[i])));
    EXPECT_LT(tail, full / 100);  // and ends in it
}

TEST(PskSignal, PreambleOpensTheSquelchAfterSixteenReversalsAndTheEndClosesIt) {
    const int L = 256;
    const std::vector<int16_t> s = TransmitBpsk31(u"e", 1500);
    PskTestChannel rx(33030);
    Channel* ch = &rx.ch;
    PskModem* m = rx.modem();
    ch->SquelchOn = 1;
    ch->SquelchLevel = 100;  // only the preamble pattern can open it
    int opened = -1, closed = -1;
    for (int k = 0; k * L < int(s.size()); ++k) {
        ch->ReceiveBlock(&s[size_t(k) * L], L);
        if (m->dcd && opened < 0) {
            opened = k;
            EXPECT_EQ(m->dcd_reg, 0xAAAAAAAAu);
        }
        if (!m->dcd && opened >= 0 && closed < 0) closed = k;
    }
    // Symbol 0 is the ramp, 1..16 the first sixteen reversals; the receive filters
    // delay decisions by up to two symbols.
    EXPECT_GE(opened, 16);
    EXPECT_LE(opened, 19);
    // Level 100 holds it only while the pattern lasts: it closes as "e" begins.
    EXPECT_GE(closed, 32);
    EXPECT_LE(closed, 35);

    // At the default level the data keeps it open and the end's sixteenth unchanged
    // symbol (steady carrier from symbol 36) closes it.
    PskTestChannel rx2(33030);
    ch = &rx2.ch;
    m = rx2.modem();
    ch->SquelchOn = 1;
    opened = closed = -1;
    for (int k = 0; k * L < int(s.size()); ++k) {
        ch->ReceiveBlock(&s[size_t(k) * L], L);
        if (m->dcd && opened < 0) opened = k;
        if (!m->dcd && opened >= 0 && closed < 0) closed = k;
    }
    EXPECT_GE(opened, 16);
    EXPECT_LE(opened, 19);
    EXPECT_GE(closed, 51);
    EXPECT_LE(closed, 54);
    EXPECT_EQ(test::Narrow(rx2.RxText()), "e");
}

TEST(PskSignal, Qpsk31IdleSendsRawReversalsWithoutTheEncoder) {
    PskTestChannel t(33033);  // no sound output: only the modem's state is observed
    Channel* ch = &t.ch;
    PskModem* m = t.modem();
    ch->StartTransmit();
    for (int k = 0; k < m->preamble_len; ++k) ASSERT_EQ(ch->TransmitStep(), 0);
    const int state = m->encoder->state;
    const int prev_i = m->prev_i, prev_q = m->prev_q;
    for (int k = 0; k < 5; ++k) ASSERT_EQ(ch->TransmitStep(), 0);  // nothing to send: idle
    EXPECT_EQ(m->encoder->state, state);
    // Two reversals per idle step leave the vector where it was.
    EXPECT_EQ(m->prev_i, prev_i);
    EXPECT_EQ(m->prev_q, prev_q);
    ch->StopRequested = 1;
    EXPECT_EQ(ch->TransmitStep(), -1);  // the end sequence, then the end
}

}  // namespace
}  // namespace mt

namespace mt {
namespace {

TEST(PskAts3, PhaseStateAndFramingPerSymbol) {
    const struct {
        int type, symbol_len, s, state_in;
        int idle_only, state_out, frame2, idle, symbol_idle;
    } cases[] = {
        // Symbol 2 keeps the phase: one symbol of idle (thirds for BELL202, samples otherwise).
        {TrxAts3Bell202, 256, 2, 1, 1, 1, 0, 0, 768},
        {TrxAts3Manchester, 256, 2, 3, 1, 3, 0, 0, 256},
        // 0 reverses (2 quarter turns), 1 turns 3, 3 turns 1, modulo 4.
        {TrxAts3Bell202, 256, 0, 1, 0, 3, 5, (768 - 200) / 2, 0},
        {TrxAts3Manchester, 256, 1, 3, 0, 2, 4, (256 - 40) / 2, 0},
        {TrxAts3Manchester, 128, 3, 3, 0, 0, 2, (128 - 40) / 2, 0},
        // PSK125F has no room for idle between its two frames: none rather than negative.
        {TrxAts3Bell202, 36, 0, 0, 0, 2, 4, 0, 0},
        {TrxAts3Manchester, 36, 0, 0, 0, 2, 4, 0, 0},
    };
    for (const auto& c : cases) {
        int state = c.state_in;
        const PskAts3Frames f = PskAts3Plan(c.type, &state, c.symbol_len, c.s);
        EXPECT_EQ(f.idle_only, c.idle_only) << c.s;
        EXPECT_EQ(state, c.state_out) << c.s;
        if (!c.idle_only) {
            EXPECT_EQ(f.frame2, c.frame2) << c.s;
            EXPECT_EQ(f.idle, c.idle) << c.s << " L " << c.symbol_len;
        } else {
            EXPECT_EQ(f.symbol_idle, c.symbol_idle);
        }
    }
}

TEST(PskAts3, TransmissionKeepsSymbolTimingWithoutRampsAndEnds) {
    test::StationFixture st;
    st.trx()->Type = TrxAts3Manchester;
    Channel* ch = st.Active();
    st.SetMode(ch, ModePsk, 33030);
    const std::vector<int16_t> s = st.Transmit(u"e");
    // Preamble 32, "e" 4, steady 31 and no ramp down (the transceiver's own preamble,
    // mode command and postamble bursts add well under 2000 samples).
    EXPECT_GE(s.size(), size_t((32 + 4 + 31) * 256));
    EXPECT_LT(s.size(), size_t((32 + 4 + 31) * 256 + 2000));
    EXPECT_FALSE(ChannelIsTransmitting(ch));
}

TEST(PskSignal, CharactersWithoutAWordAreNeitherSentNorEchoed) {
    test::StationFixture tx, rx;
    tx.SetMode(tx.Active(), ModePsk, 33030);
    const std::vector<int16_t> s = tx.Transmit(u"a\u0416b");  // a Cyrillic letter
    EXPECT_EQ(test::Narrow(tx.RxText()), "ab");               // the echo
    rx.SetMode(rx.Active(), ModePsk, 33030);
    rx.Active()->SquelchOn = 1;
    EXPECT_EQ(test::Narrow(rx.Receive(s)), "ab");
}

}  // namespace
}  // namespace mt

namespace mt {
namespace {

// Phase change from symbol k-1 to symbol k of a transmission, in degrees rounded
// to the nearest quarter turn, read from the audio alone: the carrier is
// correlated over the last eighth of each symbol, where the crossfade has
// reached the new vector. The oscillator starts at phase 0 with the first sample.
std::vector<int> PhaseSteps(const std::vector<int16_t>& s, int L, int tx_freq, int symbols) {
    const uint32_t step = uint32_t(tx_freq) * 33554u;
    std::vector<double> angle;
    for (int k = 0; k < symbols; ++k) {
        double a = 0, b = 0;
        for (int n = k * L + L - L / 8; n < (k + 1) * L; ++n) {
            const double ph = double(uint32_t(n) * step) * (2 * M_PI / 4294967296.0);
            a += s[size_t(n)] * std::sin(ph);
            b += s[size_t(n)] * std::cos(ph);
        }
        angle.push_back(std::atan2(b, a) * 180 / M_PI);
    }
    std::vector<int> steps;
    for (int k = 1; k < symbols; ++k) {
        int d = int(std::lround((angle[size_t(k)] - angle[size_t(k) - 1]) / 90.0)) * 90;
        d = ((d % 360) + 360) % 360;
        steps.push_back(d);
    }
    return steps;
}

TEST(PskSignal, CodedSubmodesPutTheCodeOnTheCarrierAsDefined) {
    // "e" right after the preamble. QPSK31: bits 1 1 0 0 then the five flush zeros
    // give the K=5 code symbols 3 2 0 3 1 3 0 0 0; symbol 0 reverses, 1 turns back
    // a quarter, 2 keeps the phase, 3 turns on a quarter (reversed sideband: 1 and 3
    // swap). PSK63F: "e" is 1000 in the MFSK varicode; the K=7 code gives 3 2 3 3,
    // each sent as (bit 0 ? keep : reverse) then (bit 1 ? keep : reverse).
    const struct {
        int submode, L, preamble;
        int reverse;
        std::vector<int> steps;  // degrees, from the first symbol after the preamble
    } cases[] = {
        {33033, 256, 32, 0, {90, 0, 180, 90, 270, 90, 180, 180, 180}},
        {33033, 256, 32, 1, {270, 0, 180, 270, 90, 270, 180, 180, 180}},
        {33034, 128, 64, 0, {0, 0, 180, 0, 0, 0, 0, 0}},
        {33035, 36, 227, 0, {0, 0, 180, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        StationFixture st;
        Channel* ch = st.Active();
        st.SetMode(ch, ModePsk, c.submode);
        ch->Reverse = c.reverse;
        ch->TxFreq = ch->RxFreq = 1000 * 16;
        const std::vector<int16_t> s = st.Transmit(u"e");
        const int symbols = c.preamble + int(c.steps.size());
        ASSERT_GE(s.size(), size_t(symbols * c.L)) << c.submode;
        const std::vector<int> got = PhaseSteps(s, c.L, ch->TxFreq, symbols);
        // The preamble: a rise to the reference vector, then reversals.
        for (int k = 1; k < c.preamble; ++k)
            ASSERT_EQ(got[size_t(k) - 1], 180) << c.submode << " preamble symbol " << k;
        const std::vector<int> data(got.end() - long(c.steps.size()), got.end());
        EXPECT_EQ(data, c.steps) << c.submode << (c.reverse ? " reversed" : "");
    }
}

}  // namespace
}  // namespace mt
