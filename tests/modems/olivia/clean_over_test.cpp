// A clean over with band noise around it, as an operator meets it on the band, in
// the OLIVIA family and PSK: with the squelch at 50 exactly its text prints,
// wherever the station sits and whether or not an RSID burst goes before it; with
// the squelch off its text prints unbroken among what the noise gives. On the
// standard receiver and, where the mode has one, the enhanced one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/olivia/olivia.h"
#include "modems/psk/psk.h"
#include "rsid/rsid.h"
#include "testkit/rsid_burst.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::ModemKind;

const ModemKind kModes[] = {
    {"BPSK31", ModePsk, PskNew, SubBpsk31},
    {"BPSK63", ModePsk, PskNew, SubBpsk63},
    {"BPSK125", ModePsk, PskNew, SubBpsk125},
    {"QPSK31", ModePsk, PskNew, SubQpsk31},
    {"PSK63F", ModePsk, PskNew, SubPsk63F},
    {"PSK125F", ModePsk, PskNew, SubPsk125F},
    {"OLIVIA 8-250", ModeOlivia, OliviaNew, SubOlivia8_250},
    {"OLIVIA 16-500", ModeOlivia, OliviaNew, SubOlivia16_500},
    {"OLIVIA 32-1000", ModeOlivia, OliviaNew, SubOlivia32_1K},
    {"CONTESTIA 4-250", ModeContestia, OliviaNew, SubOlivia4_250},
    {"CONTESTIA 8-250", ModeContestia, OliviaNew, SubOlivia8_250},
    {"RTTYM 8-250", ModeRttym, OliviaNew, SubOlivia8_250},
    {"RTTYM 16-500", ModeRttym, OliviaNew, SubOlivia16_500},
};

// Upper case and digits: every alphabet of these modes holds it.
const std::u16string kOver = u"CQ CQ DE W1AW W1AW PSE K 599 73";

// The frequencies that showed stray characters, and random ones with a fraction
// of a hertz (1/16 Hz).
std::vector<int> Frequencies() {
    std::vector<int> f = {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16};
    std::mt19937 rng(23);
    for (int i = 0; i < 3; ++i) f.push_back(int(std::uniform_int_distribution<int>(600 * 16, 2400 * 16)(rng)));
    return f;
}

// An RSID burst of the mode's code at the station's frequency, then the over.
std::vector<int16_t> WithBurst(const ModemKind& k, const std::vector<int16_t>& over, int freq) {
    uint8_t symbols[15];
    if (!rsid_code_for(k.mode, k.submode, symbols)) return over;  // a mode without a code
    // Half scale, as the transmitter sends both.
    std::vector<int16_t> x = test::Burst8000(symbols, freq, false, 1.0, 0, 4000);
    x.insert(x.end(), over.begin(), over.end());
    return x;
}

class CleanOver : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced BPSK31 at 19744, after an RSID burst, squelch 50", "loses the over's first character"},
    {"Enhanced BPSK125 at *, after an RSID burst, squelch *",
     "the RSID burst pulls the channel off: no or garbled copy"},
    {"Enhanced OLIVIA 8-250 at 36873, after an RSID burst, squelch off", "the over's last character is wrong"},
    {"Enhanced RTTYM 8-250 at *squelch 50", "at squelch 50 loses the over's first character"},
};

TEST_P(CleanOver, PrintsExactlyItsText) {
    test::KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
    for (const ModemKind& k : kModes) {
        if (!test::HasReceiver(kind, k.mode, k.submode)) continue;
        for (int freq : Frequencies()) {
            if (test::FewerCases(kind) && freq != 1234 * 16) continue;  // sanitizers: one frequency
            const std::vector<int16_t> over = test::SendOver(k, kOver, freq);
            for (bool burst : {false, true}) {
                const std::vector<int16_t> sent = burst ? WithBurst(k, over, freq) : over;
                const std::vector<int16_t> rec = test::OverInNoise(sent, 6, 12, 15, uint32_t(freq));
                test::RxSettings rx;
                rx.freq = freq;
                rx.squelch = 1;
                rx.afc = 1;
                const std::string name = std::string(test::NameOf(kind)) + " " + k.name + " at " +
                                         std::to_string(freq) + (burst ? ", after an RSID burst" : "");
                const std::u16string squelched = test::HearOn(kind, k, rec, rx);
                known.Check(name + ", squelch 50", test::Trimmed(squelched) == kOver,
                            "printed \"" + test::Narrow(squelched) + "\"");
                rx.squelch = 0;
                const std::string open = test::Narrow(test::HearOn(kind, k, rec, rx));
                known.Check(name + ", squelch off", open.find(test::Narrow(kOver)) != std::string::npos,
                            "printed \"" + open + "\"");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, CleanOver, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
