// The OLIVIA family copies alike wherever the channel sits: a station and the
// channel on the same frequency, stepped across two of the receiver's bins, band
// noise around the over, near the modes' weakest copy (of this short over). On
// both receivers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/olivia/olivia.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::ModemKind;

const std::u16string kOver = u"CQ CQ DE W1AW W1AW PSE K THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";

// Character errors of the over's whole printout (squelch at 50), summed over seeds.
double ErrorsAt(ReceiverKind kind, const ModemKind& k, int freq, double snr, const std::vector<uint32_t>& seeds) {
    const std::vector<int16_t> over = test::SendOver(k, kOver, freq);
    double sum = 0;
    for (uint32_t seed : seeds) {
        test::RxSettings rx;
        rx.freq = freq;
        rx.squelch = 1;
        sum += test::CharErrorRate(kOver,
                                   test::Trimmed(test::HearOn(kind, k, test::OverInNoise(over, 3, 12, snr, seed), rx)));
    }
    return sum / double(seeds.size());
}

struct Case {
    ModemKind kind;
    double snr;           // dB in 2500 Hz, where a few per cent of the characters are lost at 1500 Hz
    double enhanced_snr;  // the same for the enhanced receiver
};

const Case kCases[] = {
    {{"CONTESTIA 8-250", ModeContestia, OliviaNew, SubOlivia8_250}, -11, -13},
    {{"RTTYM 8-250", ModeRttym, OliviaNew, SubOlivia8_250}, -9, -12},
    {{"OLIVIA 32-1000", ModeOlivia, OliviaNew, SubOlivia32_1K}, -10, -13},
};

class OliviaAnywhere : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {};

TEST_P(OliviaAnywhere, HalfABinOffCopiesAsOnABin) {
    test::KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
    // Sanitizers: three seeds and the half bin alone.
    const std::vector<uint32_t> seeds =
        test::FewerCases(kind) ? std::vector<uint32_t>{1, 2, 3} : std::vector<uint32_t>{1, 2, 3, 4, 5, 6};
    for (const Case& c : kCases) {
        if (!test::HasReceiver(kind, c.kind.mode, c.kind.submode)) continue;
        const double snr = kind == ReceiverKind::Enhanced ? c.enhanced_snr : c.snr;
        const double on = ErrorsAt(kind, c.kind, 1500 * 16, snr, seeds);
        for (int freq : {1508 * 16, 1516 * 16 + 9, 1503 * 16 + 5}) {
            if (test::FewerCases(kind) && freq != 1508 * 16) continue;
            const double off = ErrorsAt(kind, c.kind, freq, snr, seeds);
            std::printf("%s %s %.4f Hz: %.3f against %.3f at 1500 Hz\n", test::NameOf(kind), c.kind.name, freq / 16.0,
                        off, on);
            // Half a bin off the receiver's grid cost 0.4 to 0.5 more (0.54 against
            // 0.10 in CONTESTIA 8-250). What is left, about 0.1 at the half bin (a
            // decibel), is the signal's own: there its +-90 degree phase steps
            // between overlapping symbols become 0 and 180 degrees.
            known.Check(std::string(test::NameOf(kind)) + " " + c.kind.name + " at " + std::to_string(freq),
                        off <= on + 0.12, std::to_string(off) + " against " + std::to_string(on) + " at 1500 Hz");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, OliviaAnywhere, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
