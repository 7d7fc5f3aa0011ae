// RTTY through the whole station (Send, transmit driver, audio engine; sound
// input, receive dispatch), and against another program as a black box.
//
// What the peer expects, found by running it: `minimodem ... rtty` is 45.45 baud
// ITA2 with 1.5 stop bits; by default mark is 1585 Hz and space 1415 Hz (mark on
// the upper tone, the centre 1500 Hz), which is our "HAM 45/170" at 1500 Hz
// without Reverse. It reads and writes 16-bit mono WAV at the rate given by -R
// (8000 here), prints the decoded text on standard output and carrier reports on
// standard error, and transmits at full scale with a mark lead-in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/modes.h"
#include "modems/cw/peer_tools.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K 599 5NN 73 TU 12345 67890 RST? -/";

TEST(RttyStation, RoundTripEverySubmode) {
    for (int sub = SubRttyHam45_170; sub <= SubRttyDwd50_450; ++sub) {
        StationFixture f;
        f.SetMode(f.Active(), ModeRtty, sub);
        auto s = f.Transmit(kText);
        ASSERT_FALSE(s.empty());
        StationFixture g;
        g.SetMode(g.Active(), ModeRtty, sub);
        s.resize(s.size() + 4000, 0);
        const auto got = g.Receive(s);
        // Nothing more: the carrier dropping after the last stop bit frames nothing.
        EXPECT_EQ(got, kText) << sub;
    }
}

TEST(RttyStation, LongRunsOfUncodedCharactersLoseNoText) {
    // Characters without a Baudot code are skipped; however many of them there
    // are in a row, the text after them still goes out and the over ends.
    for (int run : {3, 300, 2000}) {
        StationFixture f;
        f.SetMode(f.Active(), ModeRtty, SubRttyHam45_170);
        auto s = f.Transmit(u"DE DL1ABC" + std::u16string(size_t(run), u'#') + u" 599 K", 120);
        EXPECT_FALSE(ChannelIsTransmitting(f.Active())) << run;
        StationFixture g;
        g.SetMode(g.Active(), ModeRtty, SubRttyHam45_170);
        s.resize(s.size() + 4000, 0);
        const std::u16string want = u"DE DL1ABC 599 K";
        EXPECT_EQ(g.Receive(s).substr(0, want.size()), want) << run;
    }
}

TEST(RttyStation, TwoChannelsDecodeTheirOwnSignalsFromOneInput) {
    const std::u16string a = u"DE DL1ABC 599 73", b = u"QRZ? G4XYZ 579";
    std::vector<int16_t> mix;
    for (const auto& [text, hz] : {std::pair{a, 1000}, std::pair{b, 2000}}) {
        StationFixture f;
        f.SetMode(f.Active(), ModeRtty, SubRttyHam45_170);
        f.Active()->TxFreq = hz * 16;
        const auto s = f.Transmit(text);
        if (mix.size() < s.size()) mix.resize(s.size(), 0);
        for (size_t i = 0; i < s.size(); ++i) mix[i] = int16_t(mix[i] + s[i] / 2);
    }
    mix.resize(mix.size() + 4000, 0);
    StationFixture g;
    g.SetMode(g.Active(), ModeRtty, SubRttyHam45_170);
    g.Active()->RxFreq = 1000 * 16;
    Channel* second = g.NewChannel();
    ASSERT_NE(second, nullptr);
    g.SetMode(second, ModeRtty, SubRttyHam45_170);
    second->RxFreq = 2000 * 16;
    g.Receive(mix);
    EXPECT_EQ(g.RxText(0).substr(0, a.size()), a);
    EXPECT_EQ(g.RxText(1).substr(0, b.size()), b);
}

TEST(RttyPeer, OursDecodedByThePeer) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    StationFixture f;
    f.SetMode(f.Active(), ModeRtty, SubRttyHam45_170);
    auto s = f.Transmit(kText);
    s.resize(s.size() + 4000, 0);
    const std::string wav = dir.File("ours.wav");
    ASSERT_TRUE(WriteWav(wav, s));
    int status = 0;
    const std::string out =
        RunCapture("minimodem --rx -q -R 8000 -M 1585 -S 1415 rtty -f '" + wav + "' 2>/dev/null", &status);
    ASSERT_EQ(status, 0) << out;
    std::string text = out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(text, Narrow(kText));
}

TEST(RttyPeer, LettersAfterFiguresReadAsLettersByThePeer) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const std::u16string text : {u"12H34", u"5H", u"QRV 14H"}) {
        StationFixture f;
        f.SetMode(f.Active(), ModeRtty, SubRttyHam45_170);
        auto s = f.Transmit(text);
        s.resize(s.size() + 4000, 0);
        const std::string wav = dir.File("letters.wav");
        ASSERT_TRUE(WriteWav(wav, s));
        int status = 0;
        std::string out =
            RunCapture("minimodem --rx -q -R 8000 -M 1585 -S 1415 rtty -f '" + wav + "' 2>/dev/null", &status);
        ASSERT_EQ(status, 0) << out;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        EXPECT_EQ(out, Narrow(text));
    }
}

TEST(RttyPeer, PeersDecodedByOurs) {
    auto s = PeerRttyOver(Narrow(kText));
    ASSERT_GT(s.size(), size_t(8000));
    // Our receiver has been running on digital silence for a second before the
    // peer keys up. The peer's file starts with only 44 ms of mark and one LTRS, so
    // nothing may be lost there, and the carrier's drop at the end frames nothing:
    // exactly the peer's text.
    s.insert(s.begin(), 8000, int16_t(0));
    s.resize(s.size() + 4000, 0);
    StationFixture f;
    f.SetMode(f.Active(), ModeRtty, SubRttyHam45_170);
    const auto got = f.Receive(s);
    EXPECT_EQ(got, kText) << Narrow(got);
    // (Over band noise, a frame read from the noise can still swallow that single
    // LTRS, and the first word then comes out in figures: the peer's short lead-in.)
}

}  // namespace
}  // namespace mt::test
