// CW through the whole station, and against other programs as black boxes.
//
// What the peers expect, found by running them:
// - `multimon-ng -a MORSE_CW` reads raw 16-bit signed mono samples (-t raw; any
//   other type would need sox) at 22050 samples/s, so our 8000 samples/s are
//   converted first. It prints the decoded text on standard output after its
//   banner lines on standard error; it finds the dot length and level itself.
// - `ebook2cw` writes OGG/Vorbis (-O) at the rate given by -s (8000 here), a sine
//   at -f Hz (800 here), with 50-sample rise and fall, standard word timing at -w
//   words per minute; it appends a chapter number to the -o name. It copies a
//   settings file into the home folder on its first run and reads it later, so it
//   runs with a home folder of its own; everything it needs is on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "modems/cw/peer_tools.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

const std::string kText = "CQ CQ DE DL1ABC DL1ABC PSE K = TNX FER CALL UR RST 599 5NN 73 TU";

// Collapses runs of white space to one space and trims both ends.
std::string Words(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST(CwStation, RoundTripAtSeveralSpeeds) {
    struct Case {
        int wpm, max_rx_speed;  // position of "1 WPM" .. "60 WPM"
    } cases[] = {{12, 4}, {20, 4}, {30, 4}, {45, 6}};
    for (const auto& [wpm, max_rx_speed] : cases) {
        StationFixture f;
        f.Active()->CwTxSpeed = wpm;
        f.SetMode(f.Active(), ModeCw);
        auto s = f.Transmit(U16(kText));
        StationFixture g;
        g.Active()->CwMaxRxSpeed = max_rx_speed;  // the envelope filter must pass the speed
        g.SetMode(g.Active(), ModeCw);
        g.Active()->SquelchOn = 0;  // a noiseless recording: no squelch
        const std::string got = Words(Narrow(g.Receive(s)));
        // The receiver starts at 5 WPM and has settled after the first words.
        const std::string tail = kText.substr(16);
        ASSERT_GE(got.size(), tail.size()) << wpm << ": " << got;
        EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << wpm << ": " << got;
    }
}

TEST(CwPeer, OursDecodedByThePeer) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (int wpm : {12, 20, 30}) {
        StationFixture f;
        f.Active()->CwTxSpeed = wpm;
        f.SetMode(f.Active(), ModeCw);
        auto s = f.Transmit(U16(kText));
        s.resize(s.size() + 8000, 0);
        const std::string raw = dir.File("ours" + std::to_string(wpm) + ".raw");
        ASSERT_TRUE(WriteRaw(raw, Resample(s, 8000, 22050)));
        int status = 0;
        // The peer starts from a 50 ms dot unless told; it is given our dot length.
        const std::string dot_ms = std::to_string(1200 / wpm);
        const std::string out = RunCapture(
            "multimon-ng -q -t raw -a MORSE_CW -d " + dot_ms + " -g " + dot_ms + " '" + raw + "' 2>/dev/null", &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Words(out), kText) << wpm << " WPM";
    }
}

TEST(CwPeer, PeersDecodedByOursAfterTheSpeedSettles) {
    for (int wpm : {15, 25}) {
        const std::vector<int16_t> s = PeerCwOver(kText, wpm);
        ASSERT_FALSE(s.empty()) << wpm << " WPM: the peer made no recording";
        StationFixture f;
        f.SetMode(f.Active(), ModeCw);
        f.Active()->RxFreq = 800 * 16;
        f.Active()->SquelchOn = 0;  // a noiseless recording: no squelch
        const std::string got = Words(Narrow(f.Receive(s)));
        // The first characters may be lost while the speed estimate settles; from
        // the third word on the text must be exact.
        const std::string tail = kText.substr(6);
        ASSERT_GE(got.size(), tail.size()) << wpm << ": " << got;
        EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << wpm << " WPM: " << got;
    }
}

}  // namespace
}  // namespace mt::test
