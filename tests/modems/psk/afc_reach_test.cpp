// AFC on a PSK channel tuned beside a station, within the submode's bandwidth, as a
// tap leaves it: it pulls in or stays, never away from the station, and what a
// channel it moved prints with the squelch at 50 is the over's own text; on the
// standard receiver and on the enhanced one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/psk/psk.h"
#include "modems/psk/psk_modem.h"
#include "rsid/rsid.h"
#include "testkit/bare_channel.h"
#include "testkit/rsid_burst.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::ModemKind;

struct Submode {
    ModemKind kind;
    int baud_hz;  // the symbol rate, about: the offsets tried are fractions of it
};

const Submode kSubmodes[] = {
    {{"BPSK31", ModePsk, PskNew, SubBpsk31}, 31},    {{"QPSK31", ModePsk, PskNew, SubQpsk31}, 31},
    {{"BPSK63", ModePsk, PskNew, SubBpsk63}, 63},    {{"PSK63F", ModePsk, PskNew, SubPsk63F}, 63},
    {{"BPSK125", ModePsk, PskNew, SubBpsk125}, 125}, {{"PSK125F", ModePsk, PskNew, SubPsk125F}, 222},
};

const std::u16string kOver = u"CQ CQ DE W1AW W1AW PSE K the quick brown fox jumps over the lazy dog 73";

class PskAfcReachOn : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced BPSK31, tuned -32% off 21331, pieces of the over",
     "moves 2.75 Hz off the station and prints a stray character"},
    {"Enhanced QPSK31, tuned -32% off 24163, pieces of the over", "pulled in, it drops a character of the over"},
    {"Enhanced BPSK63, tuned 32% off 21331, never away", "AFC walks away from the station"},
    {"Enhanced BPSK125, tuned 50% off *, never away", "AFC walks away from the station"},
    {"Enhanced BPSK125, RSID burst at *", "an RSID burst starts a pull-in"},
};

TEST_P(PskAfcReachOn, NeverWalksAwayAndPrintsNoGarbage) {
    test::KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
    // Station frequencies with a fraction of a hertz; offsets in hundredths of the
    // symbol rate, either side (10 Hz below a BPSK31 station walked to 17 Hz away).
    const int stations[] = {24163, 21331};
    const int offsets[] = {-90, -60, -32, 32, 50, 80};
    for (const Submode& s : kSubmodes) {
        if (!test::HasReceiver(kind, s.kind.mode, s.kind.submode)) continue;
        for (int station : stations) {
            const std::vector<int16_t> over = test::SendOver(s.kind, kOver, station);
            const std::vector<int16_t> rec = test::OverInNoise(over, 4, 4, 10, uint32_t(station));
            for (int off : offsets) {
                test::RxSettings rx;
                rx.squelch = 1;
                rx.afc = 1;
                rx.freq = station + off * s.baud_hz * 16 / 100;
                int end = 0;
                const std::string got = test::Narrow(test::Trimmed(test::HearOn(kind, s.kind, rec, rx, &end)));
                const int before = std::abs(rx.freq - station), after = std::abs(end - station);
                const std::string name = std::string(test::NameOf(kind)) + " " + s.kind.name + ", tuned " +
                                         std::to_string(off) + "% off " + std::to_string(station);
                const std::string ends = "ends " + std::to_string((end - station) / 16.0) + " Hz off";
                known.Check(name + ", never away", after <= before, ends);
                // Every line printed is a piece of the over.
                std::string line;
                bool pieces = true;
                for (std::istringstream lines(got); end != rx.freq && std::getline(lines, line);) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    pieces = pieces && test::Narrow(kOver).find(line) != std::string::npos;
                }
                known.Check(name + ", pieces of the over", pieces, ends + ", printed \"" + got + "\"");
            }
        }
    }
}

// With the pull-in off, AFC follows the phase detector alone, as before: 10 Hz
// below a BPSK31 station it slides onto the fold half a symbol rate away.
TEST(PskAfcReach, PullInOffFollowsThePhaseDetectorAlone) {
    const ModemKind& k = kSubmodes[0].kind;
    const int station = 24163;
    const std::vector<int16_t> rec = test::OverInNoise(test::SendOver(k, kOver, station), 4, 4, 10, 3);
    test::BareChannel rx(k.mode, k.ctor, k.submode);
    rx.ch.RxFreq = rx.ch.TxFreq = station - 160;
    rx.ch.Afc = 1;
    rx.ch.SquelchOn = 1;
    ASSERT_NE(rx.Modem<PskModem>(), nullptr);
    PskSetAfcPullIn(rx.Modem<PskModem>(), false);
    rx.Receive(rec);
    EXPECT_GT(std::abs(rx.ch.RxFreq - station), 160) << (rx.ch.RxFreq - station) / 16.0 << " Hz off";
}

// An RSID burst at the station's frequency hops single tones, each a few symbols
// long, across a band far wider than the PSK signal; several of them fall within
// the channel's filter. No pull-in starts on it: the channel stays where the
// operator put it, for the over that follows.
TEST_P(PskAfcReachOn, RsidBurstStartsNoPullIn) {
    test::KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
    const int stations[] = {1234 * 16, 1333 * 16, 24498, 1777 * 16, 28870, 2222 * 16, 36873};
    for (const Submode& s : kSubmodes) {
        uint8_t symbols[15];
        if (!rsid_code_for(s.kind.mode, s.kind.submode, symbols)) continue;  // a submode without a code
        if (!test::HasReceiver(kind, s.kind.mode, s.kind.submode)) continue;
        for (int station : stations) {
            const std::vector<int16_t> burst = test::Burst8000(symbols, station, false, 1.0, 0, 4000);
            test::RxSettings rx;
            rx.freq = station;
            rx.afc = 1;
            rx.squelch = 1;
            int end = 0;
            test::HearOn(kind, s.kind, test::OverInNoise(burst, 2, 2, 15, uint32_t(station)), rx, &end);
            known.Check(std::string(test::NameOf(kind)) + " " + s.kind.name + ", RSID burst at " +
                            std::to_string(station),
                        end == station, "moved " + std::to_string((end - station) / 16.0) + " Hz");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, PskAfcReachOn, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
