// The receiver's block loop is written for speed (one table walk for sine and
// cosine, running sums of the timing slots). A straightforward loop made of the
// primitives, step by step as the receiver is defined, must agree with it bit for
// bit on every state word after every block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "modems/psk/psk_mixer.h"
#include "modems/psk/psk_test_channel.h"
#include "modems/registry.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::PskTestChannel;

// Mixes each sample to baseband, decimates it through filter1, shapes it with filter2, steers the
// symbol clock and hands symbol ends to PskRxSymbol. RxFreq is read afresh for every sample
// because AFC inside PskRxSymbol may move it, and the next sample must already use the new value.
void ReferenceRxBlock(Channel* ch, PskModem* m, const int16_t* samples, int count) {
    for (int k = 0; k < count; ++k) {
        int32_t mixed[2];
        mix_down(samples[k], m->phase, mixed);
        const int32_t i = mixed[0] >> 16, q = mixed[1] >> 16;
        // 2^32 / (8000 * 16) is about 33554.4, so RxFreq in 1/16 Hz becomes a phase step per
        // sample; 24000 gives 1500 Hz. Unsigned wrap is the full turn.
        m->phase += uint32_t(ch->RxFreq) * 33554u;
        int32_t f1[2], f2[2];
        // Nothing below runs until filter1 has an output: one sample in 16 for 33030, whose
        // 256-sample symbol thus spans 16 outputs.
        if (!fir_run_complex(m->filter1.get(), i, q, f1)) continue;
        fir_run_complex(m->filter2.get(), f1[0] >> 16, f1[1] >> 16, f2);
        const int32_t bi = f2[0] >> 16, bq = f2[1] >> 16;
        // The clock stays below 2^24 between outputs, so its top four bits pick one of 16 slots.
        m->sync_buf[m->bit_clock >> 20] = int32_t(isqrt32(uint32_t(bi * bi + bq * bq)));
        int32_t total = 0, early = 0;
        for (int s = 0; s < 16; ++s) total += m->sync_buf[s];
        for (int s = 0; s < 8; ++s) early += m->sync_buf[s];
        const int32_t diff = early - (total - early);
        // The correction lies within +-4096; silence leaves total at 0 and must not divide. With
        // all energy in the first eight slots and SyncSpeed 0, the step shrinks by 4096 << 7 =
        // 524288, half a slot.
        const int32_t corr = total ? diff * 4096 / total : 0;
        m->bit_clock += uint32_t(m->slot_step - (corr << (7 - ch->SyncSpeed)));
        const bool symbol_end = (m->bit_clock & 0xFF000000u) != 0;
        PskRxEnergyCentre(m, bi, bq, symbol_end);
        if (symbol_end) {
            // Masking keeps the overshoot past 2^24, so the timing fraction carries into the next
            // symbol.
            m->bit_clock &= 0xFFFFFF;
            PskRxSymbol(m, bi, bq);
        }
    }
}

TEST(PskReference, SineAndCosineTableWalkEqualsTheOscillator) {
    const int16_t* t = psk_sine_turn();
    uint32_t phase = 0x12345;
    for (int k = 0; k < 2000000; ++k) {
        const PskSinCos sc = psk_nco_sincos_table(t, phase);
        ASSERT_EQ(sc.s, nco_sin(phase)) << std::hex << phase;
        ASSERT_EQ(sc.c, nco_cos(phase)) << std::hex << phase;
        phase = phase * 1664525u + 1013904223u;  // spread over the whole turn
    }
    // Range ends, quadrant edges and both sides of a carry into bit 22, which the scattered phases
    // may miss.
    for (uint32_t p : {0u, 0x3FFFFFu, 0x400000u, 0x40000000u, 0x7FFFFFFFu, 0xC0000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(psk_nco_sincos(p).s, nco_sin(p)) << std::hex << p;
        EXPECT_EQ(psk_nco_sincos(p).c, nco_cos(p)) << std::hex << p;
    }
}

TEST(PskReference, ReceiverMatchesTheStraightforwardLoopBitForBit) {
    for (int submode : {33030, 33031, 33032, 33033, 33034, 33035}) {
        test::StationFixture st;
        Channel* tx = st.Active();
        st.SetMode(tx, ModePsk, submode);
        tx->TxFreq = 1503 * 16;
        std::vector<int16_t> s = st.Transmit(u"Reference loop check: 73 de the test bench");
        // The extra second also ensures that the partial block dropped by the loop below holds
        // none of the over.
        s.resize(s.size() + 8000, 0);
        test::AddNoise(s, 2.0, 11);

        PskTestChannel fast(submode), ref(submode);
        for (PskTestChannel* t : {&fast, &ref}) {
            t->ch.Afc = 1;
            t->ch.SquelchOn = 1;
            t->ch.SyncSpeed = 0;
        }
        PskModem* a = fast.modem();
        PskModem* b = ref.modem();
        for (size_t pos = 0; pos + 1000 <= s.size(); pos += 1000) {
            fast.ch.ReceiveBlock(&s[pos], 1000);
            ReferenceRxBlock(&ref.ch, b, &s[pos], 1000);
            // Internal state is compared because a small divergence may never reach the text;
            // ASSERT stops at the first block that differs.
            ASSERT_EQ(a->phase, b->phase) << submode << " at " << pos;
            ASSERT_EQ(a->bit_clock, b->bit_clock) << submode << " at " << pos;
            ASSERT_EQ(0, std::memcmp(a->sync_buf, b->sync_buf, sizeof a->sync_buf)) << submode;
            ASSERT_EQ(a->prev_i, b->prev_i) << submode << " at " << pos;
            ASSERT_EQ(a->prev_q, b->prev_q) << submode << " at " << pos;
            ASSERT_EQ(a->dcd_reg, b->dcd_reg) << submode << " at " << pos;
            ASSERT_EQ(a->quality_re, b->quality_re) << submode << " at " << pos;
            ASSERT_EQ(a->rx_bits, b->rx_bits) << submode << " at " << pos;
            ASSERT_EQ(fast.ch.RxFreq, ref.ch.RxFreq) << submode << " at " << pos;
        }
        EXPECT_EQ(fast.RxText(), ref.RxText()) << submode;
        // Two receivers that both print nothing would also agree, so the text itself must be
        // there.
        EXPECT_NE(test::Narrow(fast.RxText()).find("73 de the test"), std::string::npos)
            << submode << ": " << test::Narrow(fast.RxText());
    }
}

}  // namespace
}  // namespace mt
