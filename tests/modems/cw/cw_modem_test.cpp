// CW modem pieces: element timing and strings, the keyed waveform, word spaces,
// receive events (spikes, speed tracking and its limits, prosigns, unknown
// strings, word spaces) and a direct round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/modes.h"
#include "dsp/fir.h"
#include "modems/cw/cw.h"
#include "modems/cw/cw_internal.h"
#include "modems/cw/morse.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

struct CwChannel : BareChannel {
    explicit CwChannel(int tx_wpm = 18) : BareChannel(ModeCw, CwNew) {
        ch.CwTxSpeed = tx_wpm;
        ch.ReconfigureModem();
    }
    CwModem* m() { return Modem<CwModem>(); }

    // Receive events at 1000 decimated samples/s: the key held (or released) for ms.
    void Key(bool down, int ms) {
        for (int i = 0; i < ms; ++i) {
            m()->time += 8;
            if (down && m()->state != 1)
                CwKeyDown(m());
            else if (!down && m()->state == 1)
                CwKeyUp(m());
            if (m()->state != 1) CwPoll(m());
        }
    }
    // Keys a dot-dash string at dot length d ms, then a character gap.
    void Send(const char* code, int d) {
        for (const char* p = code; *p; ++p) {
            Key(true, *p == '-' ? 3 * d : d);
            Key(false, d);
        }
        Key(false, 2 * d);
    }
};

TEST(CwTransmit, ElementLengthFollowsTheSpeed) {
    struct Case {
        int wpm, samples;
    } cases[] = {{18, 533}, {20, 480}, {8, 1200}, {60, 160}, {0, 1200}, {99, 160}};
    for (const auto& c : cases) {
        CwChannel b(c.wpm);
        EXPECT_EQ(b.m()->element_len, c.samples) << c.wpm << " WPM";
    }
}

TEST(CwTransmit, ElementStrings) {
    struct Case {
        int ch;
        std::vector<uint8_t> elements;
    } cases[] = {
        {'E', {0, 1, 0, 0}}, {'e', {0, 1, 0, 0}}, {'T', {0, 1, 1, 1, 0, 0}}, {'A', {0, 1, 0, 1, 1, 1, 0, 0}},
        {'#', {0, 0}},    // no code: two silent elements
        {0x3A9, {0, 0}},  // beyond Latin-1
    };
    for (const auto& c : cases) {
        uint8_t out[kCwMaxElements];
        const int n = MorseElements(c.ch, out, kCwMaxElements);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.elements) << c.ch;
    }
}

TEST(CwTransmit, EIsOneKeyedDotWithRaisedCosineEdges) {
    CwChannel b(18);
    const auto& s = b.Transmit(u"E");
    ASSERT_EQ(s.size(), size_t(4 * 533));
    EXPECT_EQ(b.RxText(), u"E");
    const int32_t* up = CwRampUp();
    EXPECT_EQ(up[0], 158);
    EXPECT_EQ(up[1], 630);
    EXPECT_EQ(up[2], 1411);
    EXPECT_EQ(up[15], 32768);
    EXPECT_EQ(up[30], 65378);
    EXPECT_EQ(up[31], 65535);
    const uint32_t step = uint32_t(b.ch.TxFreq) * kPhasePerSixteenthHz;
    for (int i = 0; i < 533; ++i) EXPECT_EQ(s[size_t(i)], 0);
    for (int i = 0; i < 533; ++i) {
        const int v = nco_sin(uint32_t(533 + i) * step);
        EXPECT_EQ(s[size_t(533 + i)], i < 32 ? (v * up[i]) >> 17 : v >> 1) << i;
    }
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(s[size_t(1066 + i)], (nco_sin(uint32_t(1066 + i) * step) * up[31 - i]) >> 17) << i;
    for (size_t i = 1066 + 32; i < s.size(); ++i) EXPECT_EQ(s[i], 0);
}

TEST(CwTransmit, WordSpaceIsFiveSilentElements) {
    CwChannel b(18);
    const auto& s = b.Transmit(u"E E");
    ASSERT_EQ(s.size(), size_t((4 + 5 + 4) * 533));
    // Key-up of the first E to key-down of the second: 2 + 5 + 1 dots.
    size_t last_on = 0, next_on = 0;
    for (size_t i = 0; i < 4 * 533; ++i)
        if (s[i]) last_on = i;
    for (size_t i = 4 * 533; i < s.size(); ++i)
        if (s[i]) {
            next_on = i;
            break;
        }
    EXPECT_NEAR(double(next_on - last_on), 8 * 533, 33);
    EXPECT_EQ(b.RxText(), u"E E");
}

TEST(CwTransmit, SpeedChangeDuringOperation) {
    CwChannel b(18);
    b.ch.CwTxSpeed = 30;
    EXPECT_TRUE(b.ch.ReconfigureModem());
    EXPECT_EQ(b.m()->element_len, 320);
    EXPECT_EQ(b.Transmit(u"E").size(), size_t(4 * 320));
    // Set on the channel alone, the speed is taken over at the next character.
    b.ch.CwTxSpeed = 12;
    b.played.clear();
    EXPECT_EQ(b.Transmit(u"E").size(), size_t(4 * 800));
}

TEST(CwConstruct, FiltersFollowTheSettings) {
    CwChannel b;
    // The fixed first filter holds exactly its listed integer taps.
    const int32_t* taps = CwFirstFilterTaps();
    const FirFilter* first = b.m()->first_filter.get();
    ASSERT_EQ(first->taps, 65);
    EXPECT_EQ(first->decimation, 8);
    for (int k = 0; k < 65; ++k) {
        EXPECT_EQ(first->coef_i[k], taps[k]) << k;
        EXPECT_EQ(first->coef_q[k], taps[k]) << k;
    }
    EXPECT_EQ(taps[0], -15);
    EXPECT_EQ(taps[31], 2656);
    EXPECT_EQ(taps[32], 2656);
    EXPECT_EQ(taps[63], -15);
    EXPECT_EQ(taps[64], 0);
    EXPECT_EQ(b.ch.Bandwidth, 70 * 16);
    struct Case {
        int filter, length, bandwidth_hz, taps;
    } cases[] = {{0, 0, 10, 64}, {5, 3, 300, 256}, {2, 1, 30, 96}, {9, 9, 70, 64}};  // out of range: defaults
    for (const auto& c : cases) {
        b.ch.CwFilter = c.filter;
        b.ch.CwFilterLength = c.length;
        EXPECT_TRUE(b.ch.ReconfigureModem());
        EXPECT_EQ(b.ch.Bandwidth, c.bandwidth_hz * 16);
        EXPECT_EQ(b.m()->channel_filter->taps, c.taps);
        EXPECT_EQ(b.m()->env_filter->taps, c.taps);
    }
    // A setting changed on the channel alone is picked up by the next block.
    b.ch.CwFilterLength = 2;
    int16_t quiet[8] = {};
    b.ch.ReceiveBlock(quiet, 8);
    EXPECT_EQ(b.m()->channel_filter->taps, 128);
    // A channel without a modem cannot follow the settings in place.
    Channel other;
    EXPECT_FALSE(other.ReconfigureModem());
    EXPECT_EQ(other.modem, nullptr);
}

TEST(CwReceive, MarksOfTenMillisecondsAreSpikes) {
    struct Case {
        int mark_ms;
        const char16_t* text;
    } cases[] = {{10, u""}, {11, u"E"}, {60, u"E"}};
    for (const auto& c : cases) {
        CwChannel b;
        b.Key(false, 50);
        b.Key(true, c.mark_ms);
        b.Key(false, 1000);  // a character gap at 5 WPM is 480..960 ms
        EXPECT_EQ(b.RxText().substr(0, 1), c.text) << c.mark_ms << " ms";
    }
}

TEST(CwReceive, SpikeInsideACharacterLeavesItIntact) {
    CwChannel b;
    for (int i = 0; i < 10; ++i) b.Send("-.", 60);  // settle at 20 WPM
    b.Key(false, 500);
    b.rx.Clear();
    b.Key(true, 60);
    b.Key(false, 30);
    b.Key(true, 5);  // a spike in the element gap
    b.Key(false, 25);
    b.Key(true, 180);
    b.Key(false, 500);
    EXPECT_EQ(b.RxText(), u"A ");
}

TEST(CwReceive, SpeedTracksNewSpeedsWithinTenPairsAndStaysInLimits) {
    struct Case {
        int send_wpm, expect_wpm;
    } cases[] = {{30, 30}, {12, 12}, {45, 45}, {80, 60}, {3, 5}};
    for (const auto& c : cases) {
        CwChannel b;
        const int d = 1200 / c.send_wpm;  // dot, ms
        for (int i = 0; i < 10; ++i) b.Send("-.", d);
        EXPECT_NEAR(b.m()->rx_speed, c.expect_wpm, c.expect_wpm / 10.0 + 0.5) << c.send_wpm << " WPM";
        EXPECT_GE(b.m()->rx_speed, 5);
        EXPECT_LE(b.m()->rx_speed, 60);
    }
}

TEST(CwReceive, ProsignsUnknownStringsAndOneWordSpace) {
    CwChannel b;
    for (int i = 0; i < 10; ++i) b.Send("-.", 60);
    b.Key(false, 2000);
    b.rx.Clear();
    b.Send("...-.-", 60);
    b.Send("........", 60);
    b.Send("..--", 60);  // U with diaeresis
    b.Key(false, 5000);  // a long silence: one space, not one per poll
    b.Send("-.-", 60);
    b.Key(false, 5000);
    EXPECT_EQ(b.RxText(), u"<SK>*\u00DC K ");
}

TEST(CwRoundTrip, DirectAtSeveralSpeeds) {
    const std::u16string text = u"CQ CQ DE DL1ABC DL1ABC K VVV TEST 599 5NN 73 TU";
    for (int wpm : {12, 20, 30}) {
        CwChannel tx(wpm), rx;
        auto s = tx.Transmit(text);
        s.resize(s.size() + 16000, 0);
        rx.Receive(s);
        const auto got = rx.RxText();
        // The receiver starts at 5 WPM and settles within the first words.
        const auto tail = text.substr(text.size() - 25);
        EXPECT_NE(got.find(tail), std::u16string::npos) << wpm << ": " << Narrow(got);
    }
}

}  // namespace
}  // namespace mt::test
