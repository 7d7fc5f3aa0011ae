// Convolutional encoder and soft-decision Viterbi decoder.
#include "dsp/viterbi.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace mt {
namespace {

// Checks a convolutional encoder and a soft-decision Viterbi decoder against each other.
// encode_random turns seeded random bits into pairs of soft symbols, and the tests feed one pair
// per viterbi_decode call and compare the released bits with the sent ones, which come back late
// by the traceback. Tests that set traceback and chunk do so before the first symbol, because both
// decide which call releases which bits. The unique_ptr aliases free the handles even when an
// ASSERT leaves a test early.
struct Deleter {
    void operator()(ConvEncoder* e) const { conv_encoder_free(e); }
    void operator()(ViterbiDecoder* d) const { viterbi_free(d); }
};
using EncoderPtr = std::unique_ptr<ConvEncoder, Deleter>;
using DecoderPtr = std::unique_ptr<ViterbiDecoder, Deleter>;

// An input bit influences k successive outputs, and the decoder needs 2^(k-1) states, so k = 5
// gives 16.
struct Code {
    int k, poly1, poly2;
};
constexpr Code kQpskCode{5, 0x17, 0x19};
constexpr Code kFecCode{7, 0x6D, 0x4F};

TEST(ConvEncoder, ImpulseResponseReadsThePolynomialsFromTheLowBitUp) {
    struct Case {
        Code code;
        std::vector<int> outputs;
    };
    // Bit 0 of an output comes from poly1 and bit 1 from poly2. For 0x17 the bits from the low end
    // are 1,1,1,0,1 and for 0x19 they are 1,0,0,1,1, which pair up as 3,1,1,2,3. The closing 0
    // shows that the impulse has left the register after k steps.
    for (const Case& c : {Case{kQpskCode, {3, 1, 1, 2, 3, 0}}, Case{kFecCode, {3, 2, 3, 3, 0, 1, 3, 0}}}) {
        EncoderPtr e(conv_encoder_new(c.code.k, c.code.poly1, c.code.poly2));
        ASSERT_TRUE(e);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass after a reset from a busy state
            std::vector<int> got;
            // The 7 has to act as a single 1 bit; if its upper bits reached the register, the
            // later outputs would differ.
            for (size_t i = 0; i < c.outputs.size(); ++i) got.push_back(conv_encode(e.get(), i == 0 ? 7 : 0));
            EXPECT_EQ(got, c.outputs) << "K = " << c.code.k << ", pass " << pass;
            // The impulse has already drained out by now, so a run of ones refills the register
            // and gives the reset something to clear.
            for (int i = 0; i < 100; ++i) conv_encode(e.get(), 1);
            conv_encoder_reset(e.get());
        }
    }
}

struct Transmission {
    std::vector<int> bits;
    std::vector<int> soft;  // pairs: poly1 symbol, poly2 symbol
};

// The same seed gives the same bits, so failures repeat. Bit n owns soft[2n] and soft[2n + 1], the
// order in which viterbi_decode takes them.
Transmission encode_random(const Code& code, int nbits, uint32_t seed) {
    EncoderPtr e(conv_encoder_new(code.k, code.poly1, code.poly2));
    std::mt19937 rng(seed);
    Transmission t;
    for (int i = 0; i < nbits; ++i) {
        int bit = static_cast<int>(rng() & 1);
        int sym = conv_encode(e.get(), bit);
        t.bits.push_back(bit);
        t.soft.push_back(sym & 1 ? 255 : 0);
        t.soft.push_back(sym & 2 ? 255 : 0);
    }
    return t;
}

// Gain of one clean step: branch1[255] = 127 for a 1, branch0[0] = 128 for a 0.
int clean_gain(int a, int b) { return (a ? 127 : 128) + (b ? 127 : 128); }

TEST(Viterbi, ErrorFreeSymbolsComeBackExactlyAfterTheTraceback) {
    struct Case {
        Code code;
        int traceback, chunk;
    };
    for (const Case& c : {Case{kFecCode, 45, 1}, Case{kQpskCode, 63, 8}, Case{kFecCode, 63, 8},
                          Case{kQpskCode, 20, 5}}) {  // 5 does not divide the 64-step memory
        SCOPED_TRACE(testing::Message() << "K " << c.code.k << " traceback " << c.traceback << " chunk " << c.chunk);
        DecoderPtr d(viterbi_new(c.code.k, c.code.poly1, c.code.poly2));
        ASSERT_TRUE(d);
        ASSERT_EQ(viterbi_set_traceback(d.get(), c.traceback), 0);
        ASSERT_EQ(viterbi_set_chunk(d.get(), c.chunk), 0);
        const int nbits = 1000;
        Transmission t = encode_random(c.code, nbits, 17);
        for (int i = 0; i < nbits; ++i) {
            int metric = 12345;
            int r = viterbi_decode(d.get(), t.soft[2 * i], t.soft[2 * i + 1], &metric);
            // Bits are released only on the call that completes a chunk; with chunk 8 that is i =
            // 7, 15, 23 and so on, and the calls between return -1.
            if ((i + 1) % c.chunk != 0) {
                ASSERT_EQ(r, -1) << "call " << i;
                continue;
            }
            ASSERT_GE(r, 0) << "call " << i;
            // bits i - traceback .. i - traceback + chunk - 1, oldest in the top bit;
            // before the first input the path memory holds zeros
            int first = i - c.traceback;
            int want = 0, gain = 0;
            // The gain covers the steps one later than the released bits. With traceback 45 and
            // chunk 1, call 45 returns bit 0 and the gain of symbol pair 1. Since chunk never
            // exceeds traceback, j + 1 stays at or below i.
            for (int j = first; j < first + c.chunk; ++j) {
                want = 2 * want + (j >= 0 ? t.bits[j] : 0);
                if (j + 1 >= 0) gain += clean_gain(t.soft[2 * (j + 1)], t.soft[2 * (j + 1) + 1]);
            }
            ASSERT_EQ(r, want) << "call " << i;
            // While first is negative the span reaches back before the first input, so only the
            // bits are compared there, not the metric.
            if (first >= 0) { ASSERT_EQ(metric, gain) << "call " << i; }
        }
    }
}

TEST(Viterbi, CorrectsScatteredHardErrorsAndUsesSoftInformation) {
    DecoderPtr d(viterbi_new(kFecCode.k, kFecCode.poly1, kFecCode.poly2));
    viterbi_set_traceback(d.get(), 45);
    viterbi_set_chunk(d.get(), 1);
    Transmission t = encode_random(kFecCode, 3000, 99);
    // The three loops step over single soft values, not pairs, and their order matters where they
    // meet. Index 135 is first erased to 128 by the second loop and then, being nonzero, turned
    // into 300 by the third.
    for (size_t s = 0; s < t.soft.size(); s += 31) t.soft[s] = 255 - t.soft[s];        // a wrong certain symbol
    for (size_t s = 5; s < t.soft.size(); s += 13) t.soft[s] = 128;                    // an erased symbol
    for (size_t s = 3; s < t.soft.size(); s += 11) t.soft[s] = t.soft[s] ? 300 : -40;  // beyond the byte range
    int errors = 0;
    for (int i = 0; i < 3000; ++i) {
        int r = viterbi_decode(d.get(), t.soft[2 * i], t.soft[2 * i + 1]);
        // The first 45 calls release positions before the first input and are skipped. A -1 from a
        // later call would count as an error too.
        if (i >= 45) errors += r != t.bits[i - 45];
    }
    EXPECT_EQ(errors, 0);
}

TEST(Viterbi, MetricsStayBoundedOverLongRunsWithChunkOne) {
    // Start the path memory just below the bound: a chunk-1 decoder releases bits on
    // every step, and its metrics must still be brought back into range.
    DecoderPtr d(viterbi_new(kFecCode.k, kFecCode.poly1, kFecCode.poly2));
    viterbi_set_traceback(d.get(), 45);
    viterbi_set_chunk(d.get(), 1);
    // Filling all states equally keeps the differences between them, which decide the path. A
    // clean step gains at least 254, so eight steps add at least 2032 and would pass the bound if
    // nothing were subtracted.
    for (int p = 0; p < kViterbiSteps; ++p)
        for (int s = 0; s < d->nstates; ++s) d->metrics[p][s] = (1 << 30) - 2000;
    Transmission t = encode_random(kFecCode, 400, 5);
    for (int i = 0; i < 400; ++i) {
        int metric = 0;
        int r = viterbi_decode(d.get(), t.soft[2 * i], t.soft[2 * i + 1], &metric);
        if (i >= 45) {
            ASSERT_EQ(r, t.bits[i - 45]) << "call " << i;
            // The metric must remain the gain of a single step even when the stored values are
            // lowered, so older and newer rows have to stay comparable.
            ASSERT_EQ(metric, clean_gain(t.soft[2 * (i - 44)], t.soft[2 * (i - 44) + 1])) << "call " << i;
        }
        // step already points past the row just written; the mask turns -1 into 63 when it has
        // wrapped to 0.
        ASSERT_LE(d->metrics[(d->step - 1) & 63][0], (1 << 30) - 1) << "call " << i;
    }
}

TEST(Viterbi, SettersRejectOutOfRangeValuesAndLeaveTheDecoderUnchanged) {
    DecoderPtr d(viterbi_new(kQpskCode.k, kQpskCode.poly1, kQpskCode.poly2));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->traceback, 63);
    EXPECT_EQ(d->chunk, 8);
    EXPECT_EQ(d->nstates, 16);
    struct Case {
        int traceback_arg, traceback_ret, chunk_arg, chunk_ret, traceback, chunk;
    };
    // The rows run in order on one decoder, so each starts from the state the previous one left.
    // Chunk may equal traceback but not exceed it. In the last row traceback 0 is accepted and
    // chunk 1 refused, yet the chunk stays at 1 and does not follow down to 0.
    for (Case c : {Case{-1, -1, 0, -1, 63, 8}, Case{64, -1, 64, -1, 63, 8}, Case{63, 0, 63, 0, 63, 63},
                   Case{40, 0, 41, -1, 40, 40},  // lowering the traceback lowers the chunk with it
                   Case{40, 0, 1, 0, 40, 1}, Case{0, 0, 1, -1, 0, 1}}) {
        EXPECT_EQ(viterbi_set_traceback(d.get(), c.traceback_arg), c.traceback_ret) << c.traceback_arg;
        EXPECT_EQ(viterbi_set_chunk(d.get(), c.chunk_arg), c.chunk_ret) << c.chunk_arg;
        EXPECT_EQ(d->traceback, c.traceback);
        EXPECT_EQ(d->chunk, c.chunk);
    }
    // Traceback 0 releases the newest decision at once, with zero gain.
    for (int i = 0; i < 3; ++i) {
        // Starting from -1 shows that the call really stores the zero.
        int metric = -1;
        int r = viterbi_decode(d.get(), 255, 255, &metric);
        EXPECT_TRUE(r == 0 || r == 1) << r;
        EXPECT_EQ(metric, 0);
    }

    EXPECT_EQ(viterbi_new(0, 1, 1), nullptr);
    EXPECT_EQ(viterbi_new(kConvMaxK + 1, 1, 1), nullptr);
    EXPECT_EQ(conv_encoder_new(0, 1, 1), nullptr);
    viterbi_free(nullptr);
    conv_encoder_free(nullptr);
}

TEST(Viterbi, ResetGivesTheSameResultsAsANewDecoder) {
    Transmission t = encode_random(kQpskCode, 300, 8);
    auto run = [&](ViterbiDecoder* d) {
        std::vector<int> out;
        // On every fifth step the first symbol is weakened, 255 to 159 or 0 to 96, so the
        // comparison also covers uncertain input.
        for (int i = 0; i < 300; ++i)
            out.push_back(viterbi_decode(d, t.soft[2 * i] ^ (i % 5 ? 0 : 0x60), t.soft[2 * i + 1]));
        return out;
    };
    DecoderPtr fresh(viterbi_new(kQpskCode.k, kQpskCode.poly1, kQpskCode.poly2));
    DecoderPtr used(viterbi_new(kQpskCode.k, kQpskCode.poly1, kQpskCode.poly2));
    std::vector<int> want = run(fresh.get());
    // 77 calls go once round the 64-step memory and stop five steps into a chunk of 8, so
    // leftovers in either would shift or change the results.
    for (int i = 0; i < 77; ++i) viterbi_decode(used.get(), (i * 37) & 255, (i * 91) & 255);
    viterbi_reset(used.get());
    EXPECT_EQ(used->step, 0);
    EXPECT_EQ(run(used.get()), want);
}

}  // namespace
}  // namespace mt
