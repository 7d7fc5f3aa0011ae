// Construction of the PSK modem per submode, its fixed tables, and the squelch and
// AFC rules of the symbol detector fed with exact symbol vectors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dsp/fir.h"
#include "modems/psk/psk_test_channel.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::PskTestChannel;

TEST(PskModem, EachSubmodeBuildsItsTimingFiltersAndCoders) {
    const struct {
        int submode, symbol_len, decimation, bandwidth, preamble_len;
        bool qpsk, fec;
    } cases[] = {
        {33030, 256, 16, 500, 32, false, false}, {33031, 128, 8, 1000, 64, false, false},
        {33032, 64, 4, 2000, 128, false, false}, {33033, 256, 16, 500, 32, true, false},
        {33034, 128, 8, 1000, 64, false, true},  {33035, 36, 2, 3556, 227, false, true},
    };
    for (const auto& c : cases) {
        PskTestChannel t(c.submode);
        PskModem* m = t.modem();
        ASSERT_NE(m, nullptr) << c.submode;
        EXPECT_EQ(t.ch.Submode, c.submode);
        EXPECT_EQ(m->symbol_len, c.symbol_len) << c.submode;
        EXPECT_EQ(m->filter1->decimation, c.decimation) << c.submode;
        EXPECT_EQ(m->filter1->taps, 64) << c.submode;
        EXPECT_EQ(m->filter2->decimation, 1) << c.submode;
        EXPECT_EQ(t.ch.Bandwidth, c.bandwidth) << c.submode;
        EXPECT_EQ(m->preamble_len, c.preamble_len) << c.submode;
        EXPECT_EQ(m->qpsk, c.qpsk) << c.submode;
        EXPECT_EQ(m->fec, c.fec) << c.submode;
        EXPECT_EQ(m->encoder != nullptr, c.qpsk || c.fec) << c.submode;
        EXPECT_EQ(m->decoder_a != nullptr, c.qpsk || c.fec) << c.submode;
        EXPECT_EQ(m->decoder_b != nullptr, c.fec) << c.submode;
        // The crossfade falls from full weight to nearly nothing over one symbol.
        EXPECT_EQ(m->shape[0], 32767) << c.submode;
        EXPECT_EQ(m->shape[c.symbol_len / 2], 16383) << c.submode;
        EXPECT_LT(m->shape[c.symbol_len - 1], 32767 / 100) << c.submode;
        for (int i = 1; i < c.symbol_len; ++i) ASSERT_LE(m->shape[i], m->shape[i - 1]) << c.submode;
        // The receiver starts against a large real vector.
        EXPECT_EQ(m->prev_i, 2147483647);
        EXPECT_EQ(m->prev_q, 0);
    }
}

TEST(PskModem, ForeignSubmodeBecomesBpsk31) {
    for (int submode : {0, 33017, 33029, 33036, -1}) {
        PskTestChannel t(submode);
        EXPECT_EQ(t.ch.Submode, 33030) << submode;
        ASSERT_NE(t.modem(), nullptr);
        EXPECT_EQ(t.modem()->symbol_len, 256);
    }
}

TEST(PskModem, DroppedModemLeavesTheChannelWithout) {
    PskTestChannel t(33034);
    Channel* ch = &t.ch;
    ch->DropModem();
    EXPECT_EQ(ch->modem, nullptr);
    EXPECT_FALSE(ch->HasModem());
    EXPECT_FALSE(ch->HasReceiver());
}

TEST(PskModem, FixedFilterTablesQuantiseToTheirTaps) {
    const int t1[33] = {0,   1,   5,   11,  19,  30,  43,  58,  75,  94,  114, 135, 158, 182, 206, 231, 256,
                        281, 306, 330, 354, 377, 398, 418, 437, 454, 469, 482, 492, 501, 507, 511, 512};
    const int t2[33] = {20,  27,   45,   72,   102,  130,  148,  152,  135,  96,   33,
                        -50, -150, -257, -361, -450, -512, -535, -507, -422, -274, -63,
                        207, 528,  888,  1272, 1659, 2032, 2370, 2655, 2871, 3006, 3051};
    PskTestChannel t(33030);
    const FirFilter* f1 = t.modem()->filter1.get();
    const FirFilter* f2 = t.modem()->filter2.get();
    for (int k = 0; k <= 32; ++k) {
        EXPECT_EQ(f1->coef_i[k], t1[k]) << "T1 tap " << k;
        EXPECT_EQ(f2->coef_i[k], t2[k]) << "T2 tap " << k;
    }
    for (int k = 1; k <= 31; ++k) {
        EXPECT_EQ(f1->coef_i[32 + k], t1[32 - k]) << "T1 tap " << 32 + k;
        EXPECT_EQ(f2->coef_i[32 + k], t2[32 - k]) << "T2 tap " << 32 + k;
    }
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(f1->coef_q[k], f1->coef_i[k]);
        EXPECT_EQ(f2->coef_q[k], f2->coef_i[k]);
    }
}

// Feeds symbol vectors: 'r' a reversal against the previous one, 's' the same
// phase, 'q' a quarter turn.
void FeedSymbols(PskModem* m, const char* pattern) {
    for (const char* p = pattern; *p; ++p) {
        int i = m->prev_i, q = m->prev_q;
        if (i == 2147483647) i = 300, q = 0;  // first symbol after the reset
        if (*p == 'r') i = -i, q = -q;
        if (*p == 'q') {
            const int t = i;
            i = -q, q = t;
        }
        PskRxSymbol(m, i, q);
    }
}

std::string Repeat(char c, int n) { return std::string(n, c); }

TEST(PskModem, SquelchOpensOnSixteenReversalsAndClosesOnSixteenSteadySymbols) {
    PskTestChannel t(33030);
    Channel* ch = &t.ch;
    PskModem* m = t.modem();
    ch->SquelchOn = 1;
    ch->SquelchLevel = 100;  // only the preamble pattern opens it
    FeedSymbols(m, "ss");    // the first decision after a reset compares against no signal
    FeedSymbols(m, Repeat('r', 15).c_str());
    EXPECT_EQ(m->dcd, 0);
    FeedSymbols(m, "r");
    EXPECT_EQ(m->dcd_reg, 0xAAAAAAAAu);
    EXPECT_EQ(m->dcd, 1);
    EXPECT_EQ(m->quality_re, -32767);
    EXPECT_EQ(m->quality_im, 0);
    // At level 100 the first symbol that breaks the pattern closes it again.
    FeedSymbols(m, "s");
    EXPECT_EQ(m->dcd, 0);

    ch->SquelchLevel = 50;
    FeedSymbols(m, Repeat('r', 16).c_str());
    EXPECT_EQ(m->dcd, 1);
    // A clean signal keeps it open through data...
    FeedSymbols(m, "ssrrsrrsssrr");
    EXPECT_EQ(m->dcd, 1);
    // ...until sixteen unmodulated symbols clear the register.
    FeedSymbols(m, Repeat('s', 15).c_str());
    EXPECT_EQ(m->dcd, 1);
    FeedSymbols(m, "s");
    EXPECT_EQ(m->dcd_reg, 0u);
    EXPECT_EQ(m->dcd, 0);
    EXPECT_EQ(m->quality_re, 0);
}

TEST(PskModem, SquelchLevelZeroKeepsAnySignalOpen) {
    PskTestChannel t(33030);
    Channel* ch = &t.ch;
    PskModem* m = t.modem();
    ch->SquelchOn = 1;
    ch->SquelchLevel = 0;
    FeedSymbols(m, "sqsqqsrqrsq");  // quarter turns: no valid BPSK at all
    EXPECT_EQ(m->dcd, 1);
}

// With the squelch off everything is decoded, but the quality vector and the
// carrier detect still follow the signal: the AFC needs them.
TEST(PskModem, SquelchOffDecodesEverythingAndStillDetectsTheCarrier) {
    PskTestChannel t(33030);
    PskModem* m = t.modem();
    FeedSymbols(m, "s");
    FeedSymbols(m, Repeat('r', 16).c_str());
    EXPECT_EQ(m->dcd_reg, 0xAAAAAAAAu);
    EXPECT_EQ(m->dcd, 1);
    FeedSymbols(m, Repeat('s', 16).c_str());
    EXPECT_EQ(m->dcd, 0);
    FeedSymbols(m, "rrssrrsrssrr");  // a word end, then 'e' (1100) and 'a' (101100)
    EXPECT_EQ(m->dcd, 0);
    EXPECT_EQ(test::Narrow(t.RxText()), "ea");
}

// A clean symbol measures e = +-32767: (32767 * 8000 / 256) / 2^18 = 3.9, rounded to
// 4 either way, so the dither around a signal has no bias. AFC acts only with the
// carrier detected.
TEST(PskModem, AfcStepsFourEitherWayOnACleanSymbolAndTxLockKeepsTxFreq) {
    for (int lock : {0, 1}) {
        PskTestChannel t(33030);
        Channel* ch = &t.ch;
        PskModem* m = t.modem();
        ch->Afc = 1;
        ch->TxLock = lock;
        FeedSymbols(m, "ss");  // the first decision after a reset compares against no signal
        FeedSymbols(m, Repeat('r', 15).c_str());
        EXPECT_EQ(ch->RxFreq, 24000) << "no carrier yet";
        FeedSymbols(m, "r");  // the sixteenth reversal opens it
        const int opened = ch->RxFreq;
        EXPECT_EQ(std::abs(opened - 24000), 4);
        for (int k = 0; k < 40; ++k) {
            const int f = ch->RxFreq;
            FeedSymbols(m, k % 3 ? "r" : "s");
            const int d = ch->RxFreq - f;
            EXPECT_TRUE(d == 4 || d == -4) << "step " << k << " moved " << d;
            EXPECT_EQ(ch->TxFreq, lock ? 24000 : ch->RxFreq);
        }
    }
}

}  // namespace
}  // namespace mt
