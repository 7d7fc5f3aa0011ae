// The squelched receivers (PSK and MFSK) as an operator runs them on the band: the
// squelch on at its default level or AFC on with the squelch off, band noise
// before and after every over, a minute of noise before a station calls. Each test
// runs on the standard receiver and, where the mode has one, the enhanced one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk.h"
#include "modems/psk/psk.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::ModemKind;
using test::RxSettings;

class RxOnTheBand : public ::testing::TestWithParam<ReceiverKind> {
  protected:
    ReceiverKind rx_kind() const { return GetParam(); }
    bool Has(const ModemKind& k) const { return test::HasReceiver(GetParam(), k.mode, k.submode); }
    // "<receiver> <mode>, <what>": how a case is named here and in the known failures.
    std::string Name(const ModemKind& k, const std::string& what) const {
        return std::string(test::NameOf(GetParam())) + " " + k.name + ", " + what;
    }
};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced BPSK31, the over after a minute of noise", "pulled in late: the over's first words are lost"},
    {"Enhanced QPSK31, the over after a minute of noise", "prints none of the over 3 Hz away after the noise"},
};

constexpr int kHz = 16;  // 1/16 Hz per Hz

const ModemKind kModes[] = {
    {"BPSK31", ModePsk, PskNew, 33030}, {"BPSK63", ModePsk, PskNew, 33031}, {"BPSK125", ModePsk, PskNew, 33032},
    {"QPSK31", ModePsk, PskNew, 33033}, {"PSK63F", ModePsk, PskNew, 33034}, {"PSK125F", ModePsk, PskNew, 33035},
    {"MFSK16", ModeMfsk16, MfskNew, 0}, {"MFSK8", ModeMfsk8, MfskNew, 0},
};

const std::u16string kOver = u"CQ CQ DE W1AW W1AW PSE K 599 73 the quick brown fox";

// What a situation gives to the receiver, and how much of it may be printed.
struct Situation {
    const char* what;
    std::vector<int16_t> (*samples)(const std::vector<int16_t>& over, uint32_t seed);
    int squelch;
    bool exactly_the_over;  // else: at most max_chars characters
    size_t max_chars;
};

const Situation kSituations[] = {
    // +20 dB in 2500 Hz, ten seconds of the same noise before and after.
    {"strong over in band noise",
     [](const std::vector<int16_t>& over, uint32_t seed) { return test::OverInNoise(over, 10, 10, 20, seed); }, 1, true,
     0},
    {"a minute of band noise",
     [](const std::vector<int16_t>&, uint32_t seed) { return test::NoiseAlone(60, 10, seed); }, 1, false, 1},
    // Noise 50 dB below a transmitter's level: a quiet receiver, where the
    // arithmetic's own rounding shows.
    {"a minute of quiet noise",
     [](const std::vector<int16_t>&, uint32_t seed) { return test::NoiseAlone(60, 50, seed); }, 1, false, 1},
    {"digital silence, squelch on",
     [](const std::vector<int16_t>&, uint32_t) { return std::vector<int16_t>(10 * 8000, 0); }, 1, false, 0},
    {"digital silence, squelch off",
     [](const std::vector<int16_t>&, uint32_t) { return std::vector<int16_t>(10 * 8000, 0); }, 0, false, 0},
};

TEST_P(RxOnTheBand, SquelchPrintsTheOverAndNothingElse) {
    test::KnownFailures known(GetParam(), kKnown);
    for (const ModemKind& k : kModes) {
        if (!Has(k)) continue;
        const std::vector<int16_t> over = test::SendOver(k, kOver);
        for (const Situation& s : kSituations) {
            for (uint32_t seed : {1u, 2u}) {
                RxSettings rx;
                rx.squelch = s.squelch;
                const std::u16string got = test::HearOn(rx_kind(), k, s.samples(over, seed), rx);
                const std::string name = Name(k, std::string(s.what) + ", seed " + std::to_string(seed));
                if (s.exactly_the_over)
                    known.Check(name, test::Trimmed(got) == kOver, "printed \"" + test::Narrow(got) + "\"");
                else
                    known.Check(name, got.size() <= s.max_chars, "printed \"" + test::Narrow(got) + "\"");
            }
        }
    }
}

// Ten minutes of noise with AFC on and the squelch off, as an operator often
// leaves them: the channel must stay where it was put.
TEST_P(RxOnTheBand, AfcHoldsTheChannelOnTenMinutesOfNoise) {
    test::KnownFailures known(GetParam(), kKnown);
    for (const ModemKind& k : kModes) {
        if (!Has(k)) continue;
        for (double level : {10.0, 50.0}) {                              // band noise, quiet noise
            if (test::FewerCases(rx_kind()) && level != 10.0) continue;  // sanitizers: band noise alone
            RxSettings rx;
            rx.afc = 1;
            int end = 0;
            test::HearOn(rx_kind(), k, test::NoiseAlone(600, level, 7), rx, &end);
            known.Check(Name(k, "ten minutes of noise at " + std::to_string(int(level)) + " dB"),
                        std::abs(end - rx.freq) < 1 * kHz, "moved " + std::to_string((end - rx.freq) / 16.0) + " Hz");
        }
    }
}

// After a minute of noise a station calls off frequency, at +6 dB: AFC pulls the
// channel towards it and the over prints. The four-phase QPSK31 and the slow MFSK8
// lock within a quarter of their symbol rate (3.9 Hz), so they are called closer;
// the MFSK modes pull until 2.5 Hz are left (their AFC's dead band).
TEST_P(RxOnTheBand, AfcPullsInAStationAfterAMinuteOfNoise) {
    test::KnownFailures known(GetParam(), kKnown);
    struct Pull {
        int kind;        // row of kModes
        int offset;      // 1/16 Hz
        int least_move;  // 1/16 Hz by the end of the over
    };
    const Pull pulls[] = {
        {0, 80, 27},          {1, 80, 27},          {2, 80, 27},
        {3, 48, 16},          {4, 80, 27},          {5, 80, 20},  // PSK125F: a short over at 222 symbols/s
        {6, 80, 80 - 40 - 8}, {7, 56, 56 - 40 - 4},
    };
    for (const Pull& p : pulls) {
        const ModemKind& k = kModes[p.kind];
        if (!Has(k)) continue;
        const std::u16string text = kOver + u" " + kOver;
        RxSettings rx;
        rx.afc = 1;
        const int target = rx.freq + p.offset;
        int end = 0;
        const std::u16string got =
            test::HearOn(rx_kind(), k, test::OverInNoise(test::SendOver(k, text, target), 60, 2, 6, 3), rx, &end);
        const std::string ended = "ended at " + std::to_string(end) + " for a station at " + std::to_string(target);
        known.Check(Name(k, "the over after a minute of noise"), test::TextErrorRate(text, got) == 0.0,
                    "printed \"" + test::Narrow(got) + "\"");
        known.Check(Name(k, "pulled towards the station"), end - rx.freq >= p.least_move, ended);
        known.Check(Name(k, "not past the station"), end - target < p.offset / 2, ended);
    }
}

// A station below the lowest frequency a channel of its bandwidth can sit at:
// AFC follows it only to that edge, never out of the passband.
TEST_P(RxOnTheBand, AfcNeverMovesAChannelOutOfThePassband) {
    test::KnownFailures known(GetParam(), kKnown);
    struct Edge {
        ModemKind kind;
        int channel, station, lowest;  // 1/16 Hz
    };
    const Edge edges[] = {
        {kModes[0], 17 * kHz, 13 * kHz, 250},     // BPSK31: half of 31.25 Hz
        {kModes[6], 119 * kHz, 116 * kHz, 1875},  // MFSK16: tone 0 at 0 Hz
    };
    for (const Edge& e : edges) {
        if (!Has(e.kind)) continue;
        RxSettings rx;
        rx.afc = 1;
        rx.freq = e.channel;
        int end = 0;
        test::HearOn(rx_kind(), e.kind, test::SendOver(e.kind, kOver, e.station), rx, &end);
        const std::string ended = "ended at " + std::to_string(end);
        known.Check(Name(e.kind, "within the passband"), end >= e.lowest, ended);
        known.Check(Name(e.kind, "followed the station down"), end < e.channel, ended);
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, RxOnTheBand, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
