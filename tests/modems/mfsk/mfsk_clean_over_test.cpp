// A clean MFSK16 over with band noise before and after it, at random frequencies
// with a fraction of a hertz, AFC on as an operator runs it: at squelch 50 the whole
// printout is its text; with the squelch off, what the over adds to the printout of
// the noise is its text, with nothing decoded from the noise just before it glued on
// (before: a stray "t", "et" or "tn" ahead of almost every over, and at squelch 50
// now and then too). On both receivers.
#include <gtest/gtest.h>

#include <random>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/clean_over_tools.h"
#include "modems/mfsk/mfsk.h"

namespace mt::test {
namespace {

class MfskCleanOver : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<KnownFailure> kKnown = {
    {"Enhanced MFSK16 at *, squelch off", "characters from the noise just before the over are glued onto it"},
};

TEST_P(MfskCleanOver, PrintsExactlyItsTextWithNoiseAround) {
    KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
    const ModemKind mfsk16{"MFSK16", ModeMfsk16, MfskNew, 0};
    ASSERT_TRUE(HasReceiver(kind, mfsk16.mode, mfsk16.submode));
    const std::u16string text = u"hello there de mt0xyz 73";
    std::mt19937 rng(5);
    for (int k = 0; k < 12; ++k) {
        const int freq = 800 * 16 + int(rng() % (1400 * 16));  // 800 .. 2200 Hz in sixteenths
        const double snr = k % 3 == 0 ? 10 : k % 3 == 1 ? 0 : -6;
        const OverAndNoise on = CleanOverInNoise(mfsk16, text, freq, snr, uint32_t(1000 + k));
        const std::vector<int16_t>& x = on.with;
        const std::vector<int16_t>& noise = on.without;
        RxSettings rx;
        rx.afc = 1;
        rx.freq = freq;
        rx.squelch = 1;
        const std::string name =
            std::string(NameOf(kind)) + " MFSK16 at " + std::to_string(freq) + ", " + std::to_string(int(snr)) + " dB";
        const std::u16string squelched = HearOn(kind, mfsk16, x, rx);
        known.Check(name + ", squelch 50", Trimmed(squelched) == text, "printed \"" + Narrow(squelched) + "\"");
        rx.squelch = 0;
        const std::u16string part = OverPart(HearOn(kind, mfsk16, x, rx), HearOn(kind, mfsk16, noise, rx), text);
        known.Check(name + ", squelch off", Trimmed(part) == text, "the over added \"" + Narrow(part) + "\"");
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, MfskCleanOver, BothReceivers(), ReceiverName);

}  // namespace
}  // namespace mt::test
