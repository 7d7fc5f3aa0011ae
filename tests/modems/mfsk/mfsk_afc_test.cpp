// The AFC as an operator runs it (squelch 50, band noise around the over): a channel
// tuned off a clean signal, by less than half a tone spacing or by several, is pulled
// onto it and never walks away; a station drifting 0.1 Hz/s is followed with no more
// errors than one that does not drift. On both receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

std::u16string WithoutLineBreaks(const std::u16string& s) {
    std::u16string out;
    for (char16_t c : s)
        if (c != u'\n' && c != u'\r') out += c;
    return out;
}

struct Tuned {
    double end_hz;
    std::u16string printed;
};

Tuned Receive(ReceiverKind kind, int mode, const std::vector<int16_t>& x, double tuned_hz) {
    HeadlessStation rx;
    Channel* ch = rx.Active();
    rx.SetMode(ch, mode);
    ChannelSelectReceiver(ch, kind);  // the standard one is there already
    EXPECT_EQ(ch->enhanced != nullptr, kind == ReceiverKind::Enhanced) << "mode " << mode;
    ch->RxFreq = ch->TxFreq = int(std::lround(tuned_hz * 16));
    ch->SquelchOn = 1;
    ch->SquelchLevel = 50;
    ch->Afc = 1;
    rx.Receive(x);
    return {ch->RxFreq / 16.0, WithoutLineBreaks(rx.ReceivedText(0))};
}

struct OffCase {
    int mode;
    double off_hz;  // where the channel is tuned, from the signal
};

class MfskAfc : public ::testing::TestWithParam<ReceiverKind> {
  protected:
    std::string Name(int mode, const std::string& what) const {
        return std::string(test::NameOf(GetParam())) + (mode == ModeMfsk8 ? " MFSK8, " : " MFSK16, ") + what;
    }
};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {
    {"Enhanced MFSK16, tuned * Hz off, pulled in", "AFC settles more than a hertz below the station"},
};

TEST_P(MfskAfc, PullsInFromOffTheSignalAndNeverWalksAway) {
    test::KnownFailures known(GetParam(), kKnown);
    const std::u16string text = test::QsoText();
    const double carrier = 1500.37;
    const OffCase cases[] = {
        {ModeMfsk16, -10}, {ModeMfsk16, 10}, {ModeMfsk16, 25}, {ModeMfsk16, -40}, {ModeMfsk8, -6},
        {ModeMfsk8, 6},    {ModeMfsk8, 12},  {ModeMfsk8, -14}, {ModeMfsk16, 60},
    };
    for (const OffCase& c : cases) {
        const std::vector<int16_t> x = test::WithNoiseAround(test::ReferenceMfsk(
                                                                 c.mode, text, [&](double) { return carrier; }, 2000),
                                                             3.0, 0.0, uint32_t(100 + c.off_hz));
        const Tuned t = Receive(GetParam(), c.mode, x, carrier + c.off_hz);
        const std::string tag = Name(c.mode, "tuned " + std::to_string(int(c.off_hz)) + " Hz off");
        const std::string ends = "ends at " + std::to_string(t.end_hz);
        known.Check(tag + ", pulled in", std::abs(t.end_hz - carrier) <= 1.0, ends);
        // Once pulled in, the text exactly (a few characters at the start may be
        // lost or garbled while the channel is still being pulled in).
        const std::u16string second_half = text.substr(text.size() / 2);
        known.Check(tag + ", text", t.printed.find(second_half) != std::u16string::npos,
                    ends + ", printed \"" + test::Narrow(t.printed) + "\"");
    }
}

// Band noise alone, ten minutes, never moves the channel more than a hertz.
TEST_P(MfskAfc, NoiseAloneMovesNothing) {
    test::KnownFailures known(GetParam(), kKnown);
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        std::vector<int16_t> x(600 * 8000, 0);
        AddWhiteNoise(x, 2000.0 * 2000 / 2, -10.0, 17);  // as around a 2000-peak over at -10 dB
        const Tuned t = Receive(GetParam(), mode, x, 1500.37);
        known.Check(Name(mode, "ten minutes of noise"), std::abs(t.end_hz - 1500.37) <= 1.0,
                    "ends at " + std::to_string(t.end_hz));
    }
}

// Character errors of `seconds` of text from a station drifting `drift` Hz/s.
double DriftErrors(ReceiverKind kind, int mode, double drift, double snr_db, double seconds, uint32_t seed) {
    std::u16string text;
    const double chars_per_s = mode == ModeMfsk8 ? 3.0 : 6.0;  // of this text
    while (text.size() < seconds * chars_per_s) text += test::QsoText() + u" ";
    const std::vector<int16_t> x =
        test::WithNoiseAround(test::ReferenceMfsk(
                                  mode, text, [&](double t) { return 1400.37 + drift * t; }, 2000),
                              2.0, snr_db, seed);
    const Tuned t = Receive(kind, mode, x, 1400.37);
    return test::CharErrorRate(text, t.printed);
}

struct DriftCase {
    int mode;
    double snr_db;
};

TEST_P(MfskAfc, FollowsASlowDrift) {
    test::KnownFailures known(GetParam(), kKnown);
    for (const DriftCase& c : {DriftCase{ModeMfsk16, -8}, DriftCase{ModeMfsk8, -8}}) {
        const double still = DriftErrors(GetParam(), c.mode, 0.0, c.snr_db, 180, 7);
        const double drifting = DriftErrors(GetParam(), c.mode, 0.1, c.snr_db, 180, 7);
        known.Check(Name(c.mode, "drift at -8 dB"), drifting <= still + 0.005,
                    std::to_string(still) + " still, " + std::to_string(drifting) + " drifting");
        const std::string at = std::string(test::NameOf(GetParam())) + "_" + std::to_string(c.mode);
        RecordProperty("errors_still_" + at, std::to_string(still));
        RecordProperty("errors_drifting_" + at, std::to_string(drifting));
    }
}

// Ten minutes of a drifting station, at the weakest copy as well: no more errors
// than from the same station not drifting (before, MFSK8 at -10 dB lost the
// drifting station within minutes: 28 % errors against 1 %).
TEST_P(MfskAfc, FollowsASlowDriftForTenMinutes) {
    test::KnownFailures known(GetParam(), kKnown);
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        for (double snr : {-10.0, -8.0}) {
            if (test::FewerCases(GetParam()) && snr != -10.0) continue;  // sanitizers: the weakest copy alone
            const double still = DriftErrors(GetParam(), mode, 0.0, snr, 600, 11);
            const double drifting = DriftErrors(GetParam(), mode, 0.1, snr, 600, 11);
            known.Check(Name(mode, "ten minutes of drift at " + std::to_string(int(snr)) + " dB"),
                        drifting <= still + 0.005,
                        std::to_string(still) + " still, " + std::to_string(drifting) + " drifting");
            const std::string at =
                std::string(test::NameOf(GetParam())) + "_" + std::to_string(mode) + "_" + std::to_string(int(-snr));
            RecordProperty("errors_still_" + at, std::to_string(still));
            RecordProperty("errors_drifting_" + at, std::to_string(drifting));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, MfskAfc, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
