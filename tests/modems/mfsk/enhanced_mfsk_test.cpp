// The enhanced MFSK16 and MFSK8 receiver beside the standard one, as an operator
// meets them: our own transmitter's overs with band noise around them, the station
// at a fractional frequency, squelch at 50 and AFC on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

constexpr int kHz = 16;  // channel frequencies are in 1/16 Hz
constexpr int kRate = 8000;
constexpr double kStationPower = 0.5 * 16383.0 * 16383.0;  // one tone at full level
const char* kText = "cq cq de the station in the valley, qth near the coast, 73";

std::vector<int16_t> Over(int mode, int tx_freq, double snr_db, uint32_t seed) {
    return test::NoisyOver({mode, MfskNew}, kText, tx_freq, snr_db, seed, 4.0);
}

std::u16string Copy(int mode, ReceiverKind kind, int rx_freq, const std::vector<int16_t>& s,
                    int* final_freq = nullptr) {
    return test::CopyOf({mode, MfskNew}, kind, rx_freq, s, final_freq);
}

// What an over prints: the text between the line breaks of its start and end.
std::u16string Trimmed(const std::u16string& got) {
    const size_t a = got.find_first_not_of(u"\r\n ");
    const size_t b = got.find_last_not_of(u"\r\n ");
    return a == std::u16string::npos ? std::u16string() : got.substr(a, b - a + 1);
}

struct Case {
    int mode;
    const char* name;
    double near_threshold_db;  // where the standard receiver makes errors
};
const Case kCases[] = {{ModeMfsk16, "MFSK16", -13}, {ModeMfsk8, "MFSK8", -14}};

TEST(EnhancedMfsk, CopiesAnOverExactlyWhereTheStandardOneDoes) {
    std::mt19937 rng(5);
    for (const Case& c : kCases) {
        const int f = std::uniform_int_distribution<int>(900 * kHz, 2100 * kHz)(rng);
        const std::vector<int16_t> s = Over(c.mode, f, 0.0, 3);
        const std::u16string want = test::U16(kText);
        EXPECT_EQ(Trimmed(Copy(c.mode, ReceiverKind::Standard, f + 9, s)), want) << c.name << " standard";
        int final_freq = 0;
        const std::u16string got = Copy(c.mode, ReceiverKind::Enhanced, f + 9, s, &final_freq);
        EXPECT_EQ(Trimmed(got), want) << c.name;
        EXPECT_LE(std::abs(final_freq - f), kHz) << c.name;  // within a hertz of the station
    }
}

TEST(EnhancedMfsk, CopiesMoreNearThreshold) {
    std::mt19937 rng(9);
    for (const Case& c : kCases) {
        double standard = 0, enhanced = 0;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const int f = std::uniform_int_distribution<int>(900 * kHz, 2100 * kHz)(rng);
            const std::vector<int16_t> s = Over(c.mode, f, c.near_threshold_db, seed);
            const std::u16string want = test::U16(kText);
            standard += test::TextErrorRate(want, Copy(c.mode, ReceiverKind::Standard, f, s));
            enhanced += test::TextErrorRate(want, Copy(c.mode, ReceiverKind::Enhanced, f, s));
        }
        EXPECT_LT(enhanced, standard) << c.name;
        EXPECT_LE(enhanced / 3, 0.02) << c.name;
    }
}

TEST(EnhancedMfsk, FindsTheGridOfAStationMoreThanHalfASpacingAway) {
    // Beyond half a spacing the repeated tones' phase reads the error towards the
    // neighbouring grid; the guard bins bring the channel back.
    const struct {
        int mode;
        int offset;  // 1/16 Hz, channel above the station
    } cases[] = {{ModeMfsk16, 10 * kHz + 3}, {ModeMfsk16, -12 * kHz}, {ModeMfsk8, 5 * kHz + 7}, {ModeMfsk8, -6 * kHz}};
    for (const auto& c : cases) {
        const int f = 1444 * kHz + 9;
        const std::vector<int16_t> s = Over(c.mode, f, 0.0, 2);
        int final_freq = 0;
        const std::u16string got = Copy(c.mode, ReceiverKind::Enhanced, f + c.offset, s, &final_freq);
        EXPECT_NE(got.find(u"qth near the coast, 73"), std::u16string::npos)
            << c.mode << " " << c.offset << ": " << test::Narrow(got);
        // Still closing in on the last hertz or two when this short over ends.
        EXPECT_LE(std::abs(final_freq - f), 2 * kHz) << c.mode << " " << c.offset;
    }
}

TEST(EnhancedMfsk, TwoOversInARowPrintEachExactly) {
    for (const Case& c : kCases) {
        const int f = 1717 * kHz + 3;
        std::vector<int16_t> s = Over(c.mode, f, 0.0, 21);
        const std::vector<int16_t> second = Over(c.mode, f + 5, 0.0, 22);  // a third of a hertz higher
        s.insert(s.end(), second.begin(), second.end());
        const std::u16string got = Copy(c.mode, ReceiverKind::Enhanced, f, s);
        // Each over begins with CR STX CR and ends with CR EOT CR: two line breaks.
        const std::u16string over = u"\r\n\r\n" + test::U16(kText) + u"\r\n\r\n";
        EXPECT_EQ(got, over + over) << c.name;
    }
}

TEST(EnhancedMfsk, NoiseAlonePrintsNextToNothingAndAfcStaysPut) {
    for (const Case& c : kCases) {
        std::vector<int16_t> s(size_t(180 * kRate), 0);
        AddWhiteNoise(s, kStationPower, -10, uint32_t(c.mode) + 1);
        int final_freq = 0;
        const std::u16string got = Copy(c.mode, ReceiverKind::Enhanced, 1500 * kHz + 5, s, &final_freq);
        EXPECT_LE(Trimmed(got).size(), 2u) << c.name << ": " << test::Narrow(got);
        EXPECT_LE(std::abs(final_freq - (1500 * kHz + 5)), kHz) << c.name;
    }
}

}  // namespace
}  // namespace mt
