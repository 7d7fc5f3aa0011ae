// A clean MFSK8 over with band noise before and after it, at random frequencies with
// a fraction of a hertz, AFC on as an operator runs it: at squelch 50 the whole
// printout is its text; with the squelch off, what the over adds to the printout of
// the noise is its text (before: the over's first line break printed as a stray "l"
// or the like in about one over in four, and a stray "kå" after an over).
#include <gtest/gtest.h>

#include <random>

#include "common/modes.h"
#include "modems/mfsk/clean_over_tools.h"
#include "modems/mfsk/mfsk.h"

namespace mt::test {
namespace {

TEST(Mfsk8CleanOver, PrintsExactlyItsTextWithNoiseAround) {
    const ModemKind mfsk8{"MFSK8", ModeMfsk8, MfskNew, 0};
    const std::u16string text = u"hello there de mt0xyz 73";
    std::mt19937 rng(11);
    for (int k = 0; k < 24; ++k) {
        const int freq = 800 * 16 + int(rng() % (1400 * 16));  // 800 .. 2200 Hz in sixteenths
        const double snr = k % 3 == 0 ? 10 : k % 3 == 1 ? 0 : -6;
        const OverAndNoise on = CleanOverInNoise(mfsk8, text, freq, snr, uint32_t(2000 + k));
        const std::vector<int16_t>& x = on.with;
        const std::vector<int16_t>& noise = on.without;
        RxSettings rx;
        rx.afc = 1;
        rx.freq = freq;
        rx.squelch = 1;
        const std::u16string squelched = Hear(mfsk8, x, rx);
        EXPECT_EQ(Trimmed(squelched), text) << freq / 16.0 << " Hz, " << snr << " dB: " << Narrow(squelched);
        rx.squelch = 0;
        const std::u16string part = OverPart(Hear(mfsk8, x, rx), Hear(mfsk8, noise, rx), text);
        EXPECT_EQ(Trimmed(part), text) << freq / 16.0 << " Hz, " << snr << " dB, squelch off: " << Narrow(part);
    }
}

}  // namespace
}  // namespace mt::test
