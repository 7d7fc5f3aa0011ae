// The enhanced PSK receiver beside the standard one, as an operator meets them:
// our own transmitter's overs with band noise around them, the station a fraction
// of a hertz (or a few hertz) away from the channel, squelch at 50 and AFC on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/psk/psk.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

constexpr int kHz = 16;  // channel frequencies are in 1/16 Hz
constexpr int kRate = 8000;
// Mean power of our transmitter's PSK at full level.
constexpr double kStationPower = 0.5 * 16383.0 * 16383.0;
const char* kText = "cq cq de the station in the valley, name is Sam, qth near the coast, 73";

std::vector<int16_t> Over(int submode, int tx_freq, double snr_db, uint32_t seed) {
    return test::NoisyOver({ModePsk, PskNew, submode}, kText, tx_freq, snr_db, seed, 3.0);
}

std::u16string Copy(int submode, ReceiverKind kind, int rx_freq, const std::vector<int16_t>& s,
                    int* final_freq = nullptr) {
    return test::CopyOf({ModePsk, PskNew, submode}, kind, rx_freq, s, final_freq);
}

struct Case {
    int submode;
    const char* name;
    double near_threshold_db;  // where the standard receiver makes errors
};
const Case kCases[] = {
    {SubBpsk31, "BPSK31", -11}, {SubBpsk63, "BPSK63", -8}, {SubBpsk125, "BPSK125", -5}, {SubQpsk31, "QPSK31", -9}};

// A station a fraction of a hertz away, from seeded draws (1/16 Hz units).
int StationFreq(std::mt19937& rng) { return std::uniform_int_distribution<int>(900 * kHz, 2100 * kHz)(rng); }

TEST(EnhancedPsk, BuiltForItsSubmodesOnly) {
    for (const Case& c : kCases) {
        test::ReceiverChannel rx({ModePsk, PskNew, c.submode}, ReceiverKind::Enhanced, 1500 * kHz);
        EXPECT_NE(rx.ch.enhanced, nullptr) << c.name;
    }
    // The F submodes keep their standard receiver.
    test::ReceiverChannel f({ModePsk, PskNew, SubPsk63F}, ReceiverKind::Enhanced, 1500 * kHz);
    EXPECT_EQ(f.ch.enhanced, nullptr);
    EXPECT_TRUE(f.ch.HasReceiver());
}

TEST(EnhancedPsk, CopiesAnOverExactlyWhereTheStandardOneDoes) {
    std::mt19937 rng(7);
    for (const Case& c : kCases) {
        const int f = StationFreq(rng);
        // The channel 0.7 Hz off the station; AFC brings it in.
        const std::vector<int16_t> s = Over(c.submode, f, 5.0, 11);
        const std::u16string want = test::U16(kText);
        EXPECT_EQ(Copy(c.submode, ReceiverKind::Standard, f + 11, s), want) << c.name << " standard";
        int final_freq = 0;
        EXPECT_EQ(Copy(c.submode, ReceiverKind::Enhanced, f + 11, s, &final_freq), want) << c.name;
        EXPECT_LE(std::abs(final_freq - f), kHz / 2) << c.name;  // within half a hertz of the station
    }
}

TEST(EnhancedPsk, CopiesMoreNearThreshold) {
    std::mt19937 rng(3);
    for (const Case& c : kCases) {
        double standard = 0, enhanced = 0;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const int f = StationFreq(rng);
            const std::vector<int16_t> s = Over(c.submode, f, c.near_threshold_db, seed);
            const std::u16string want = test::U16(kText);
            standard += test::TextErrorRate(want, Copy(c.submode, ReceiverKind::Standard, f, s));
            enhanced += test::TextErrorRate(want, Copy(c.submode, ReceiverKind::Enhanced, f, s));
        }
        EXPECT_LT(enhanced, standard) << c.name;
        EXPECT_LE(enhanced / 3, 0.02) << c.name;
    }
}

TEST(EnhancedPsk, PullsInAStationAFewHertzAway) {
    const struct {
        int submode;
        int offset;  // 1/16 Hz, channel above the station
    } cases[] = {{SubBpsk31, 37},   {SubBpsk31, -52},     {SubQpsk31, 29},
                 {SubBpsk125, -90}, {SubBpsk31, 7 * kHz}, {SubBpsk31, -6 * kHz}};
    for (const auto& c : cases) {
        const int f = 1377 * kHz + 5;
        // The over's first words go while AFC pulls in; its end must be there.
        const std::vector<int16_t> s = Over(c.submode, f, 0.0, 5);
        int final_freq = 0;
        const std::u16string got = Copy(c.submode, ReceiverKind::Enhanced, f + c.offset, s, &final_freq);
        const std::u16string tail = test::U16("qth near the coast, 73");
        EXPECT_NE(got.find(tail), std::u16string::npos) << c.submode << " " << c.offset << ": " << test::Narrow(got);
        EXPECT_LE(std::abs(final_freq - f), kHz / 2) << c.submode << " " << c.offset;
    }
}

TEST(EnhancedPsk, NoiseAlonePrintsNextToNothingAndAfcStaysPut) {
    for (const Case& c : kCases) {
        // The band's noise at the level of a station at -10 dB in 2500 Hz that is not there.
        std::vector<int16_t> s(size_t(120 * kRate), 0);
        AddWhiteNoise(s, kStationPower, -10, uint32_t(c.submode));
        int final_freq = 0;
        const std::u16string got = Copy(c.submode, ReceiverKind::Enhanced, 1500 * kHz + 3, s, &final_freq);
        EXPECT_LE(got.size(), 2u) << c.name << ": " << test::Narrow(got);
        EXPECT_LE(std::abs(final_freq - (1500 * kHz + 3)), kHz) << c.name;
    }
}

TEST(EnhancedPsk, TwoOversInARowPrintEachExactly) {
    for (const Case& c : kCases) {
        const int f = 1717 * kHz + 3;
        std::vector<int16_t> s = Over(c.submode, f, 3.0, 21);
        const std::vector<int16_t> second = Over(c.submode, f + 5, 3.0, 22);  // a third of a hertz higher
        s.insert(s.end(), second.begin(), second.end());
        const std::u16string got = Copy(c.submode, ReceiverKind::Enhanced, f, s);
        EXPECT_EQ(got, test::U16(kText) + test::U16(kText)) << c.name;
    }
}

TEST(EnhancedPsk, NoiseAfterAnOverPrintsNothing) {
    // A strong over, then twenty seconds of the band's noise: the squelch may open
    // on it for a moment, and what it reaches back to must not print; nor may the
    // look-back from the preamble reach the noise before it.
    for (const Case& c : kCases) {
        const int f = 1873 * kHz + 6;
        std::vector<int16_t> s = Over(c.submode, f, 10.0, 109);
        std::vector<int16_t> tail(size_t(20 * kRate), 0);
        AddWhiteNoise(tail, kStationPower, 10.0, 309);
        s.insert(s.end(), tail.begin(), tail.end());
        EXPECT_EQ(Copy(c.submode, ReceiverKind::Enhanced, f, s), test::U16(kText)) << c.name;
    }
}

// The steady carrier that ends a QPSK31 over is no code; decoded as code it bent
// the last bits before it, and at -8 dB the over's last character went.
TEST(EnhancedPsk, QpskOverKeepsItsLastCharacterNearThreshold) {
    const std::u16string end = test::U16(", 73");
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const int f = 1234 * kHz + 7 + int(seed);
        const std::u16string got = Copy(SubQpsk31, ReceiverKind::Enhanced, f, Over(SubQpsk31, f, -8, seed));
        EXPECT_TRUE(got.size() >= end.size() && got.substr(got.size() - end.size()) == end)
            << seed << ": " << test::Narrow(got);
    }
}

// Two weak QPSK31 overs in a row: the second's squelch can open after its first
// character has passed the look-back; the opening reaches back to its preamble.
TEST(EnhancedPsk, WeakQpskSecondOverKeepsItsFirstCharacter) {
    const std::u16string start = test::U16("q cq de");
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const int f = 1234 * kHz + 7 + int(seed);
        std::vector<int16_t> s = Over(SubQpsk31, f, -10, seed);
        const std::vector<int16_t> second = Over(SubQpsk31, f, -10, seed + 100);
        s.insert(s.end(), second.begin(), second.end());
        const std::u16string got = Copy(SubQpsk31, ReceiverKind::Enhanced, f, s);
        // The second over's start (the first one's, a new channel's first over, may lose more).
        const size_t at = got.rfind(start);
        EXPECT_TRUE(at != std::u16string::npos && at > got.size() / 3 && got[at - 1] == u'c')
            << seed << ": " << test::Narrow(got);
    }
}

TEST(EnhancedPsk, SameInputSameCopy) {
    const std::vector<int16_t> s = Over(SubQpsk31, 1234 * kHz + 7, -9, 4);
    EXPECT_EQ(Copy(SubQpsk31, ReceiverKind::Enhanced, 1234 * kHz + 7, s),
              Copy(SubQpsk31, ReceiverKind::Enhanced, 1234 * kHz + 7, s));
}

}  // namespace
}  // namespace mt
