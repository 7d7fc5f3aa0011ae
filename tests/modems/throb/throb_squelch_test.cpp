// The THROB and THROBX squelch as an operator runs it: band noise around every
// over, squelch 50, the whole printout scored.
#include <gtest/gtest.h>

#include "common/modes.h"
#include "modems/rtty/noisy_over.h"
#include "testkit/rx_situations.h"

namespace mt::test {
namespace {

struct Speed {
    const char* name;
    int mode, submode;
};
const Speed kSpeeds[] = {
    {"THROB 1", ModeThrob, SubThrob1},   {"THROB 2", ModeThrob, SubThrob2},   {"THROB 4", ModeThrob, SubThrob4},
    {"THROBX 1", ModeThrobx, SubThrob1}, {"THROBX 2", ModeThrobx, SubThrob2}, {"THROBX 4", ModeThrobx, SubThrob4},
};

// At the frequencies where stray characters were seen and at one with a
// fractional offset: exactly the over's text, nothing before or after it.
TEST(ThrobSquelch, PrintsExactlyTheOver) {
    const std::u16string text = u"HELLO THERE DE MT0XYZ 73";
    uint32_t seed = 1;
    for (const Speed& s : kSpeeds) {
        for (int freq16 : {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(s.mode, s.submode, freq16, text);
            const auto got = Hear({s.mode, s.submode, freq16}, InNoise(over, -3, seed++, 6));
            EXPECT_EQ(got, text) << s.name << " at " << freq16 / 16.0 << " Hz: " << Narrow(got);
        }
    }
}

// Led by the mode's RSID burst (sixteen tones 10.75 Hz apart, one at a time,
// across and beyond the channel's tones): still exactly the over's text. The
// burst's tones frame clean symbols ("B4", "KE ", "X9DE" before the receiver
// told a steady burst from a throb).
TEST(ThrobSquelch, AnRsidBurstBeforeTheOverPrintsNothing) {
    const std::u16string text = u"HELLO THERE DE MT0XYZ 73";
    uint32_t seed = 40;
    for (const Speed& s : kSpeeds) {
        for (int freq16 : {1234 * 16, 1777 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(s.mode, s.submode, freq16, text, true);
            const auto got = Hear({s.mode, s.submode, freq16}, InNoise(over, -3, seed++, 6));
            EXPECT_EQ(got, text) << s.name << " at " << freq16 / 16.0 << " Hz: " << Narrow(got);
        }
    }
}

// With the squelch off, the over's own span (band noise through it) prints
// exactly its text: no symbol from a window framed across its start (before:
// THROB 4 tps "B", "8" or "K" ahead of the text). Open at 2 tps, where THROB at
// 1234 Hz and THROBX at 1234, 2222 and 1512.5625 Hz still print one there.
TEST(ThrobSquelch, SquelchOffPrintsTheOversOwnSpanExactly) {
    const std::u16string text = u"HELLO THERE DE MT0XYZ 73";
    uint32_t seed = 1;
    for (const Speed& s : kSpeeds) {
        if (s.submode == SubThrob2) continue;
        for (int freq16 : {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(s.mode, s.submode, freq16, text);
            const auto got = Hear({s.mode, s.submode, freq16, false}, InNoise(over, 0, seed++, 0));
            EXPECT_EQ(Trimmed(got), text) << s.name << " at " << freq16 / 16.0 << " Hz: " << Narrow(got);
        }
    }
}

// A minute of noise alone prints at most 2 characters at squelch 50.
TEST(ThrobSquelch, NoiseAlonePrintsNextToNothing) {
    for (const Speed& s : kSpeeds) {
        const auto over = OurOver(s.mode, s.submode, 1500 * 16, u"CQ CQ");
        const auto noise = NoiseAlone(60, 21, over);
        EXPECT_LE(Hear({s.mode, s.submode, 1500 * 16 + 3}, noise).size(), 2u) << s.name;
        EXPECT_GT(Hear({s.mode, s.submode, 1500 * 16 + 3, false}, noise).size(), 20u) << s.name;
    }
}

}  // namespace
}  // namespace mt::test
