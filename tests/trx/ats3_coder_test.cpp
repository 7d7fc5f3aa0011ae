// The ATS3 line coders and stream parts, sample by sample on the 8000 Hz grid.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/fixed.h"
#include "trx/ats3_rig.h"

namespace mt::test {
namespace {

struct Bell202Reset {
    Bell202Reset() { sine_table_build(); }
};

TEST(Bell202, TenBitsAre66Or67SamplesAndThirtyAre200) {
    Bell202Reset reset;
    struct Case {
        int offset, bits, samples, next_offset;
    } cases[] = {{0, 10, 67, 1},  {1, 10, 67, 2}, {2, 10, 66, 0}, {0, 30, 200, 0}, {1, 30, 200, 1},
                 {2, 30, 200, 2}, {0, 1, 7, 1},   {1, 1, 7, 2},   {2, 1, 6, 0}};
    for (const Case& c : cases) {
        CoderRig rig;
        rig.trx.Bell202.Bell202Offset = c.offset;
        for (int i = 0; i < c.bits; ++i) Bell202Tone(rig.trx.Bell202, &rig.s.snd, i & 1, 20);
        EXPECT_EQ(rig.Take().size(), size_t(c.samples)) << c.bits << " bits from offset " << c.offset;
        EXPECT_EQ(rig.trx.Bell202.Bell202Offset, c.next_offset);
    }
}

TEST(Bell202, SpansSplitAnyWayGiveTheSameSamples) {
    // The tone is one phase-continuous oscillator: a 40-third idle sent whole, in
    // thirds, or in uneven pieces (some shorter than the distance to the next
    // sample) yields identical samples and sample position.
    std::vector<std::vector<int>> splits = {{40}, {1, 1, 1, 37}, {2, 5, 13, 20}, std::vector<int>(40, 1)};
    std::vector<int16_t> first;
    Bell202State after{};
    for (size_t k = 0; k < splits.size(); ++k) {
        Bell202Reset reset;
        CoderRig rig;
        Bell202State& bell = rig.trx.Bell202;
        bell.Bell202Offset = 2;
        Bell202Frame(bell, &rig.s.snd, 0x5A, 8);
        for (int n : splits[k]) Bell202IdleThirds(bell, &rig.s.snd, n);
        Bell202Frame(bell, &rig.s.snd, 0x3, 3);
        auto got = rig.Take();
        if (k == 0) {
            first = got;
            after = bell;
            EXPECT_EQ(got.size(), size_t((200 + 40 + 100 - 2 + 2) / 3));
        } else {
            EXPECT_EQ(got, first) << "split " << k;
            // A whole-sample step is one less than three third-steps: the phase may
            // differ by a few parts in 2^32, never audibly.
            EXPECT_LT(std::abs(int32_t(bell.Bell202Phase - after.Bell202Phase)), 64);
            EXPECT_EQ(bell.Bell202Offset, after.Bell202Offset);
        }
    }
}

TEST(Bell202, IdleSamplesAreMarkInSpansOf100) {
    Bell202Reset reset;
    CoderRig a, b;
    Bell202IdleSamples(a.trx.Bell202, &a.s.snd, 250);
    const auto whole = a.Take();
    ASSERT_EQ(whole.size(), 250u);
    for (int span : {100, 100, 50}) Bell202Tone(b.trx.Bell202, &b.s.snd, 1, span * 3);
    EXPECT_EQ(b.Take(), whole);
}

TEST(Bell202, EachStationRunsItsOwnOscillator) {
    // Two stations in one process, their bursts interleaved, send exactly what
    // each sends alone: the tone of one never continues from the other's phase.
    Bell202Reset reset;
    auto burst = [](CoderRig& r, int value) {
        Ats3SendToneMode(&r.trx, &r.s.snd, 1000 * 16, 250);
        Ats3SendSymbol(&r.trx, &r.s.snd, value, 101);
    };
    CoderRig alone;
    burst(alone, 3);
    burst(alone, 5);
    const auto expected = alone.Take();
    CoderRig a, b;
    burst(a, 3);
    burst(b, 9);
    burst(a, 5);
    EXPECT_EQ(a.Take(), expected);
}

// A bit is 4 samples. A 1 is half a cycle of 1000 Hz and flips the polarity; a 0 is a full cycle
// of 2000 Hz and keeps it. So 1, 0, 1 gives a positive half, a full cycle starting negative, then
// a negative half, and the polarity is back at 0.
TEST(Manchester, BitsFramesAndPolarity) {
    CoderRig rig(TrxAts3Manchester);
    SndModem* snd = &rig.s.snd;
    ManchesterBit(snd, 1);
    ManchesterBit(snd, 0);
    ManchesterBit(snd, 1);
    EXPECT_EQ(rig.Take(),
              (std::vector<int16_t>{0, 23162, 32767, 23162, 0, -32767, 0, 32767, 0, -23162, -32767, -23162}));
    EXPECT_EQ(snd->ManchesterPolarity, 0);
    ManchesterFrame(snd, 0b101, 3);  // start 0, 1 0 1, stop 1
    EXPECT_EQ(rig.Take().size(), 20u);
    EXPECT_EQ(snd->ManchesterPolarity, 1) << "three 1 bits";
    // 11 samples hold two whole bits, so 8 are sent and the other 3 are dropped.
    ManchesterIdle(snd, 11);  // whole bits only
    EXPECT_EQ(rig.Take().size(), 8u);
    SndCloseOutput(snd);
    // The polarity is still 1 before the close, since two idle bits cannot change it, so the 0
    // below shows that the opening cleared it.
    SndOpenOutput(snd, 0);
    EXPECT_EQ(snd->ManchesterPolarity, 0) << "cleared at every output open";
}

// Frequencies and offsets are in 1/16 Hz, so 9232 is 577 Hz. The result is four decimal digits
// with the lower pair in the first byte: 423 Hz becomes 0423, sent as 23 then 04.
TEST(Ats3Bcd, FrequencyLessOffsetWithWrapAndSpacingCodes) {
    struct Case {
        int freq, offset;
        uint8_t b0, b1;
    } cases[] = {
        {1000 * 16, 9232, 0x23, 0x04},                                       // 423 Hz
        {500 * 16, 9232, 0x23, 0x99},                                        // 500 - 577 + 10000 = 9923 Hz
        {577 * 16, 9232, 0x00, 0x00},       {10577 * 16, 9232, 0x00, 0x00},  // 10000 Hz is sent as 0000
        {10576 * 16 + 7, 9232, 0x99, 0x99},                                  // 9999.44 Hz rounds to 9999
        {10576 * 16 + 8, 9232, 0x00, 0x00},                                  // rounds up to 10000: 0000
        {1500 * 16 + 8, 0, 0x01, 0x15},                                      // 1500.5 rounds up
    };
    for (const Case& c : cases) {
        uint8_t out[2];
        Ats3FrequencyBcd(c.freq, c.offset, out);
        EXPECT_EQ(out[0], c.b0) << c.freq;
        EXPECT_EQ(out[1], c.b1) << c.freq;
    }
    // A spacing has to match exactly to get its code: 125 gives 0 although 128 gives 1, and 0 is
    // also the answer for a spacing without a code.
    struct Spacing {
        int spacing, code;
    } spacings[] = {{2720, 9}, {1360, 0}, {125, 0}, {128, 1}, {3200, 10}, {250, 3}, {0, 0}};
    for (const Spacing& s : spacings) EXPECT_EQ(Ats3SpacingCode(s.spacing), s.code) << s.spacing;
}

// The raised-sine envelope the ramps use: sample * (sin(theta) + 32767) >> 16.
int Env(int v, uint32_t theta) { return std::clamp((v * (nco_sin(theta) + 32767)) >> 16, -32767, 32767); }

// At 8 samples per millisecond, a preamble under 45 ms has no ramp, one from 45 ms has 128 samples
// of it and one from 90 ms has 256. The ramp is part of the total, and 900 ms is cut to 4000
// samples, which is 500 ms.
TEST(Manchester, PreambleRampLengthsAndShape) {
    sine_table_build();
    static const int kCycle[8] = {0, 23162, 32767, 23162, 0, -23162, -32767, -23162};
    struct Case {
        int ms, ramp, total;
    } cases[] = {{44, 0, 352}, {45, 128, 360}, {89, 128, 712}, {90, 256, 720}, {0, 0, 0}, {900, 256, 4000}};
    for (const Case& c : cases) {
        CoderRig rig(TrxAts3Manchester);
        rig.trx.Ats3Preamble = c.ms;
        Ats3SendPreamble(&rig.trx, &rig.s.snd);
        const auto got = rig.Take();
        ASSERT_EQ(got.size(), size_t(c.total)) << c.ms << " ms";
        // The envelope angle runs half a turn, from -90 degrees (silence) to +90 (full level).
        // Half a turn is 2^31, so the step is 2^24 over 128 samples and 2^23 over 256. With no
        // ramp the step is not used.
        const uint32_t step = c.ramp == 128 ? 1u << 24 : 1u << 23;
        for (int i = 0; i < c.ramp; ++i)
            ASSERT_EQ(got[i], Env(kCycle[i & 7], 0xC0000000u + uint32_t(i) * step)) << c.ms << " ms at " << i;
        // After the ramp: plain 1000 Hz continuing the cycle.
        for (int i = c.ramp; i < c.total; ++i) ASSERT_EQ(got[i], kCycle[i & 7]) << c.ms << " ms at " << i;
        // Each half cycle of 4 samples flips the polarity. A whole millisecond holds two of them
        // and both ramp lengths hold an even number, so these cases all have to end at 0.
        EXPECT_EQ(rig.s.snd.ManchesterPolarity, ((c.total - c.ramp) / 4) & 1);
    }
}

TEST(Manchester, PostambleFallsToSilenceInPhase) {
    sine_table_build();
    for (int ms : {44, 45, 90}) {
        CoderRig rig(TrxAts3Manchester);
        rig.s.snd.ManchesterPolarity = 1;  // the fall continues whatever half cycle is due
        rig.trx.Ats3Postamble = ms;
        Ats3SendPostamble(&rig.trx, &rig.s.snd);
        const auto got = rig.Take();
        ASSERT_EQ(got.size(), size_t(ms * 8)) << ms;
        // The thresholds are those of the preamble, but here the ramp comes last: at 45 ms there
        // are 360 samples and the fall starts at sample 232.
        const int ramp = ms < 45 ? 0 : ms < 90 ? 128 : 256;
        const uint32_t step = ramp == 128 ? 1u << 24 : 1u << 23;
        const int half[4] = {0, 23162, 32767, 23162};
        for (int i = 0; i < ms * 8; ++i) {
            const int s = ((i / 4) & 1) ? 1 : -1;  // starts negative
            const int plain = half[i & 3] * s;
            // Position within the fall, negative before it starts. The angle then runs from +90
            // degrees down to silence, the mirror of the preamble's rise.
            const int k = i - (ms * 8 - ramp);
            ASSERT_EQ(got[i], k < 0 ? plain : Env(plain, 0x40000000u + uint32_t(k) * step)) << ms << " ms at " << i;
        }
    }
}

TEST(Ats3Stream, SymbolsFillTheirTimeAndEndOfDataNeedsAnOpenFrame) {
    sine_table_build();
    for (int type : {TrxAts3Bell202, TrxAts3Manchester}) {
        CoderRig rig(type);
        TrxCtrl& trx = rig.trx;
        Ats3SendEndOfData(&trx, &rig.s.snd);
        EXPECT_TRUE(rig.Take().empty()) << "no mode command yet: nothing to end";
        Ats3SendToneMode(&trx, &rig.s.snd, 1415 * 16, 2720);
        EXPECT_EQ(trx.FrameBits, 6);
        rig.Take();
        // A 6-bit symbol frame with its idle fills the symbol exactly.
        for (int n : {176, 264, 512, 1024}) {
            Ats3SendSymbol(&trx, &rig.s.snd, 1, n);
            EXPECT_EQ(rig.Take().size(), size_t(n)) << type << " symbol " << n;
        }
        // Shorter than its frame: the frame goes out whole, no negative idle.
        // (A BELL202 frame of 8 bits is 53 1/3 samples: 53 or 54 by the grid.)
        const auto frame_only = [&](size_t n, size_t extra) {
            return type == TrxAts3Bell202 ? (n == extra + 53 || n == extra + 54) : n == extra + 32;
        };
        Ats3SendSymbol(&trx, &rig.s.snd, 1, 10);
        EXPECT_TRUE(frame_only(rig.Take().size(), 0));
        Ats3SendEndOfData(&trx, &rig.s.snd);
        EXPECT_EQ(trx.FrameBits, 0);
        EXPECT_TRUE(frame_only(rig.Take().size(), 20)) << "20 samples of idle, then 6 zero bits";
        Ats3SendEndOfData(&trx, &rig.s.snd);
        EXPECT_TRUE(rig.Take().empty()) << "a second end of data sends nothing";
        Ats3SendCarrierMode(&trx, &rig.s.snd, 1000 * 16);
        EXPECT_EQ(trx.FrameBits, 3);
    }
}

// With a type that has no ATS3 stream, each call has to return without a sample, and the mode
// command must leave FrameBits at 0 so that later frames stay off too.
TEST(Ats3Stream, NothingForOtherTypes) {
    for (int type : {TrxVox, TrxPttTone, TrxPttCom}) {
        CoderRig rig(type);
        Ats3SendPreamble(&rig.trx, &rig.s.snd);
        Ats3SendCarrierMode(&rig.trx, &rig.s.snd, 16000);
        Ats3SendSymbol(&rig.trx, &rig.s.snd, 1, 256);
        Ats3TuneStep(&rig.trx, &rig.s.snd);
        Ats3SendGap(&rig.trx, &rig.s.snd);
        Ats3SendPostamble(&rig.trx, &rig.s.snd);
        EXPECT_TRUE(rig.Take().empty()) << type;
        EXPECT_EQ(rig.trx.FrameBits, 0);
    }
}

TEST(Ats3Stream, BellReaderReadsModeCommandsFramesAndEnd) {
    // The test's own receiver against the coders: it is what reads the modems'
    // control streams in the station tests.
    sine_table_build();
    CoderRig rig(TrxAts3Bell202);
    Ats3SendPreamble(&rig.trx, &rig.s.snd);
    Ats3SendCarrierMode(&rig.trx, &rig.s.snd, 1000 * 16);
    // Frames are 3 bits wide because a carrier mode command came before them; the idle after each
    // separates it from the next.
    for (int v : {1, 4, 2, 5}) {
        Ats3SendFrame(&rig.trx, &rig.s.snd, v, 3);
        Ats3SendIdle(&rig.trx, &rig.s.snd, 100);
    }
    Ats3SendEndOfData(&rig.trx, &rig.s.snd);
    Ats3SendGap(&rig.trx, &rig.s.snd);
    Ats3SendToneMode(&rig.trx, &rig.s.snd, 1415 * 16, 2720);
    Ats3SendSymbol(&rig.trx, &rig.s.snd, 1, 176);
    Ats3SendSymbol(&rig.trx, &rig.s.snd, 0, 264);
    Ats3SendEndOfData(&rig.trx, &rig.s.snd);
    Ats3SendPostamble(&rig.trx, &rig.s.snd);
    const auto x = rig.Take();
    auto ev = Bell202Reader(x).ReadStream();
    // The ten events are the carrier command, four frames and their end, then the tone command,
    // two symbols and their end. Preamble, idle, gap and postamble add none.
    ASSERT_EQ(ev.size(), 10u);
    EXPECT_EQ(ev[0].kind, Ats3Event::Packet);
    EXPECT_EQ(ev[0].command, 4);
    EXPECT_EQ(ev[0].data, (std::vector<uint8_t>{0x23, 0x04}));
    const int carrier[] = {1, 4, 2, 5, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ev[1 + i].value, carrier[i]) << i;
    EXPECT_EQ(ev[6].command, 5);
    EXPECT_EQ(ev[6].data, (std::vector<uint8_t>{0x38, 0x08, 9}));  // 1415 - 577 = 838 Hz, 170 Hz shift
    // A tone symbol is sent with bit 5 set, so symbol 0 arrives as 0x20 and cannot be mistaken for
    // the zero frame that ends the data.
    EXPECT_EQ(ev[7].value, 0x21);
    EXPECT_EQ(ev[8].value, 0x20);
    // The distance between the two frames is the length of the first symbol, 176 samples; the
    // tolerance covers the reader's timing.
    EXPECT_NEAR(ev[8].at - ev[7].at, 176, 2.5);
    EXPECT_EQ(ev[9].value, 0);
}

}  // namespace
}  // namespace mt::test
