// The THROB and THROBX squelch as an operator runs it: band noise around every
// over, squelch 50, the whole printout scored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "headless/channel_sim.h"
#include "modems/rtty/noisy_over.h"
#include "modems/throb/throb.h"
#include "testkit/bare_channel.h"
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
// THROB 4 tps "B", "8" or "K" ahead of the text, and at 2 tps THROB "B" at
// 1234 Hz, THROBX "K", "1" and "8" at 1234, 2222 and 1512.5625 Hz).
TEST(ThrobSquelch, SquelchOffPrintsTheOversOwnSpanExactly) {
    const std::u16string text = u"HELLO THERE DE MT0XYZ 73";
    uint32_t seed = 1;
    for (const Speed& s : kSpeeds) {
        for (int freq16 : {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(s.mode, s.submode, freq16, text);
            const auto got = Hear({s.mode, s.submode, freq16, false}, InNoise(over, 0, seed++, 0));
            EXPECT_EQ(Trimmed(got), text) << s.name << " at " << freq16 / 16.0 << " Hz: " << Narrow(got);
        }
    }
}

// The receiver tuned (so reset) in the band noise a moment before an over that
// ends in noise: with the squelch off, everything printed up to the end of the
// over is exactly its text (the noise after it prints what it prints); at 50 the
// whole printout is. Before, the first decision after the reset, on a window of
// the emptied ring and one sample of that noise, printed a character ahead of
// the text at 2 and 4 tps (THROB "B", THROBX "1" or "=").
TEST(ThrobSquelch, TunedJustBeforeTheOverPrintsNothingAheadOfIt) {
    const std::u16string text = u"HELLO THERE DE MT0XYZ 73";
    const int freqs16[] = {1234 * 16,     1333 * 16,    1777 * 16,     2222 * 16,
                           1512 * 16 + 9, 971 * 16 - 1, 1039 * 16 + 5, 1073 * 16 + 8};
    for (const Speed& s : kSpeeds) {
        const int symbol = s.submode == SubThrob1 ? 8192 : s.submode == SubThrob2 ? 4096 : 2048;
        for (int freq16 : freqs16) {
            const auto over = OurOver(s.mode, s.submode, freq16, text);
            size_t first = 0, last = 0;
            KeyedRange(over, &first, &last);
            for (int lead : {0, 40, symbol / 8}) {
                const uint32_t seed = uint32_t(freq16 + lead);
                const auto x = InNoise(over, 0, seed, 4);
                // From the noise lead samples before the first keyed one; the over's span
                // ends with the decision on its last symbol, half a symbol on.
                const auto from = x.begin() + long(4 * 8000 + first) - lead;
                const auto end_of_span = x.begin() + long(4 * 8000 + last) + symbol / 2;
                const std::vector<int16_t> own(from, end_of_span), after(end_of_span, x.end());
                const std::string what = std::string(s.name) + " at " + std::to_string(freq16 / 16.0) + " Hz, " +
                                         std::to_string(lead) + " samples of noise ahead, seed " + std::to_string(seed);
                for (bool squelch : {false, true}) {
                    BareChannel rx(s.mode, ThrobNew, s.submode);
                    rx.ch.RxFreq = rx.ch.TxFreq = freq16;
                    rx.ch.SquelchOn = squelch;
                    rx.ch.SquelchLevel = 50;
                    rx.Receive(own);
                    const std::u16string span = rx.RxText();
                    rx.Receive(after);
                    if (squelch)
                        EXPECT_EQ(rx.RxText(), text) << what << ", squelch 50: " << Narrow(rx.RxText());
                    else
                        EXPECT_EQ(Trimmed(span), text) << what << ", squelch off: " << Narrow(span);
                }
            }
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
