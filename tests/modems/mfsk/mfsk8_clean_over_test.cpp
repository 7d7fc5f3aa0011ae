// A clean MFSK8 over with band noise before and after it, at random frequencies with
// a fraction of a hertz, AFC on as an operator runs it: at squelch 50 the whole
// printout is its text; with the squelch off, what the over adds to the printout of
// the noise is its text (before: the over's first line break printed as a stray "l"
// or the like in about one over in four, and a stray "kå" after an over).
#include <gtest/gtest.h>

#include <random>

#include "common/modes.h"
#include "modems/mfsk/mfsk.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

constexpr double kNoiseSeconds = 8;

// What the over added: the printout with it, from the first character that differs
// from the printout of the same noise without it, up to the end of the text.
std::u16string OverPart(const std::u16string& with, const std::u16string& without, const std::u16string& text) {
    size_t p = 0;
    while (p < with.size() && p < without.size() && with[p] == without[p]) ++p;
    const std::u16string part = with.substr(p);
    const size_t at = part.find(text);
    return at == std::u16string::npos ? part : part.substr(0, at + text.size());
}

TEST(Mfsk8CleanOver, PrintsExactlyItsTextWithNoiseAround) {
    const ModemKind mfsk8{"MFSK8", ModeMfsk8, MfskNew, 0};
    const std::u16string text = u"hello there de mt0xyz 73";
    std::mt19937 rng(11);
    for (int k = 0; k < 24; ++k) {
        const int freq = 800 * 16 + int(rng() % (1400 * 16));  // 800 .. 2200 Hz in sixteenths
        const double snr = k % 3 == 0 ? 10 : k % 3 == 1 ? 0 : -6;
        std::vector<int16_t> over = SendOver(mfsk8, text, freq);
        for (int16_t& v : over) v = int16_t(v / 8);  // room for the noise
        const auto x = OverInNoise(over, kNoiseSeconds, kNoiseSeconds, snr, uint32_t(2000 + k));
        std::vector<int16_t> noise = x;  // the same noise, the over taken out
        const size_t lead = size_t(kNoiseSeconds * kRate);
        for (size_t i = 0; i < over.size(); ++i) noise[lead + i] = int16_t(noise[lead + i] - over[i]);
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
