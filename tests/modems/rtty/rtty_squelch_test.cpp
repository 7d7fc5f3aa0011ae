// The RTTY squelch as an operator runs it: band noise around every over, squelch 50.
#include <gtest/gtest.h>

#include "common/modes.h"
#include "modems/cw/peer_tools.h"
#include "modems/rtty/noisy_over.h"
#include "testkit/rx_situations.h"

namespace mt::test {
namespace {

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 QTH BERLIN 73 TU";

// The whole printout is the over's text: nothing from the noise before or after
// it, the first and the last character there.
TEST(RttySquelch, PrintsExactlyTheOverAndNothingFromTheNoise) {
    struct Case {
        int freq16;
        double snr;
        uint32_t seed;
    } cases[] = {
        {1234 * 16, 10, 1}, {1333 * 16 + 5, 0, 2}, {1777 * 16 + 11, -3, 3}, {2222 * 16, -4, 4}, {1500 * 16 + 7, -4, 5},
    };
    for (const Case& c : cases) {
        const auto over = OurOver(ModeRtty, SubRttyHam45_170, c.freq16, kText);
        const auto got = Hear({ModeRtty, SubRttyHam45_170, c.freq16}, InNoise(over, c.snr, c.seed));
        EXPECT_EQ(got, kText) << c.freq16 / 16.0 << " Hz, " << c.snr << " dB: " << Narrow(got);
    }
}

// Every shift: the band between the tones, which the squelch also judges, is
// as wide as the shift leaves it, so no submode's own keying closes it.
TEST(RttySquelch, EverySubmodePrintsExactlyTheOver) {
    struct Case {
        int submode;
        double snr;
        uint32_t seed;
    } cases[] = {{SubRttyHam45_200, -3, 51}, {SubRttyDwd50_85, -3, 52}, {SubRttyDwd50_450, -3, 53}};
    for (const Case& c : cases) {
        const int freq16 = 1612 * 16 + 3;
        const auto over = OurOver(ModeRtty, c.submode, freq16, kText);
        const auto got = Hear({ModeRtty, c.submode, freq16}, InNoise(over, c.snr, c.seed));
        EXPECT_EQ(got, kText) << c.submode << ", " << c.snr << " dB: " << Narrow(got);
    }
}

// Led by the RSID burst (sixteen tones 10.75 Hz apart, one at a time, the
// outer ones close to the mark and space tones): still exactly the over's text.
TEST(RttySquelch, AnRsidBurstBeforeTheOverPrintsNothing) {
    struct Case {
        int freq16;
        double snr;
        uint32_t seed;
    } cases[] = {{1500 * 16, 10, 31}, {1234 * 16 + 3, 0, 32}, {1777 * 16 + 11, -3, 33}, {2222 * 16, -3, 34}};
    for (const Case& c : cases) {
        const auto over = OurOver(ModeRtty, SubRttyHam45_170, c.freq16, kText, true);
        const auto got = Hear({ModeRtty, SubRttyHam45_170, c.freq16}, InNoise(over, c.snr, c.seed));
        EXPECT_EQ(got, kText) << c.freq16 / 16.0 << " Hz, " << c.snr << " dB: " << Narrow(got);
    }
}

// The peer keys up with only 44 ms of mark before its first character.
TEST(RttySquelch, PeersOverPrintsFromItsFirstCharacter) {
    std::vector<int16_t> over;
    for (int16_t v : PeerRttyOver(Narrow(kText))) over.push_back(int16_t(v / 8));
    ASSERT_FALSE(over.empty());
    for (uint32_t seed : {1u, 2u}) {
        const auto got = Hear({ModeRtty, SubRttyHam45_170, 1500 * 16}, InNoise(over, -2, seed));
        EXPECT_EQ(got, kText) << "seed " << seed << ": " << Narrow(got);
    }
}

// Noise alone prints at most 2 characters a minute at squelch 50; with the
// squelch off it prints what the receiver frames from it.
TEST(RttySquelch, NoiseAlonePrintsNextToNothing) {
    const auto over = OurOver(ModeRtty, SubRttyHam45_170, 1500 * 16, kText);
    for (uint32_t seed : {11u, 12u}) {
        const auto noise = NoiseAlone(60, seed, over);
        EXPECT_LE(Hear({ModeRtty, SubRttyHam45_170, 1500 * 16}, noise).size(), 2u) << "seed " << seed;
        EXPECT_GT(Hear({ModeRtty, SubRttyHam45_170, 1500 * 16, false}, noise).size(), 100u) << "seed " << seed;
    }
}

// Below the weakest copy that prints cleanly (-8 dB), the printout at squelch 50
// of the same noisy files, noise around the over, has no more character errors
// than the peer's (minimodem, a black box), on our signal and on its own.
TEST(RttySquelch, WeakOversPrintAtLeastAsWellAsThePeers) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<int16_t> peers;
    for (int16_t v : PeerRttyOver(Narrow(kText))) peers.push_back(int16_t(v / 8));
    ASSERT_FALSE(peers.empty());
    const std::vector<int16_t> signals[] = {OurOver(ModeRtty, SubRttyHam45_170, 1500 * 16, kText), peers};
    for (const auto& over : signals) {
        double ours = 0, peer = 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            const std::string wav = dir.File("rx.wav");
            ASSERT_TRUE(WriteWav(wav, InNoise(over, -8, seed)));
            ours += CharErrorRate(kText, Trimmed(Hear({ModeRtty, SubRttyHam45_170, 1500 * 16}, ReadWav(wav))));
            int status = 0;
            const std::string out =
                RunCapture("minimodem --rx -q -R 8000 -M 1585 -S 1415 rtty -f '" + wav + "' 2>/dev/null", &status);
            ASSERT_EQ(status, 0);
            peer += CharErrorRate(kText, Trimmed(U16(out)));
        }
        EXPECT_LE(ours, peer) << (&over == &signals[0] ? "ours" : "the peer's") << ": " << ours / 8 << " against "
                              << peer / 8;
    }
}

}  // namespace
}  // namespace mt::test
