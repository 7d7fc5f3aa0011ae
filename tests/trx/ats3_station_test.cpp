// Whole transmissions of the station with an ATS3/BELL202 transceiver, read back
// by the test's own Bell 202 receiver into what the transceiver would act on: the
// mode command, then one frame per symbol at the symbol's time, then the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/psk/psk_varicode.h"
#include "support/station_fixture.h"
#include "trx/ats3_rig.h"

namespace mt::test {
namespace {

// ITA2 letters by code; '~' for the shifts and the codes a letters-only text does not use.
constexpr char kLetters[33] = "~E\nA SIU\rDRJNFCKTZLWHYPQOBG~MXV~";

TEST(Ats3Station, RttyStreamCarriesEveryBitAsAToneFrame) {
    StationFixture f;
    f.trx()->Type = TrxAts3Bell202;
    Channel* ch = f.Active();
    ch->TxFreq = 1500 * 16;
    f.SetMode(ch, ModeRtty, SubRttyHam45_170);
    const std::u16string text = u"CQ DE DLABC K";
    const auto s = f.Transmit(text);
    auto ev = Bell202Reader(s).ReadStream();
    ASSERT_GE(ev.size(), 3u);
    ASSERT_EQ(ev[0].kind, Ats3Event::Packet);
    EXPECT_EQ(ev[0].command, 5);
    // Lowest tone 1500 - 85 Hz less the 577 Hz offset: 838 Hz; 170 Hz spacing is code 9.
    EXPECT_EQ(ev[0].data, (std::vector<uint8_t>{0x38, 0x08, 9}));
    ASSERT_EQ(ev.back().kind, Ats3Event::Frame);
    EXPECT_EQ(ev.back().value, 0) << "end of data";

    // Every symbol frame: 6 bits with the marker, tone 1 (upper, mark) or 0.
    // bits[j] is frame ev[j + 1]; it lasts until the next frame, lengths[j].
    std::vector<int> bits;
    std::vector<double> lengths;
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
        ASSERT_EQ(ev[i].kind, Ats3Event::Frame);
        ASSERT_EQ(ev[i].bits, 6);
        ASSERT_EQ(ev[i].value & ~1, 0x20) << i;
        bits.push_back(ev[i].value & 1);
        if (i + 2 < ev.size()) lengths.push_back(ev[i + 1].at - ev[i].at);
    }
    size_t i = 0;
    while (i < bits.size() && bits[i] == 1) ++i;
    EXPECT_GE(i, 20u) << "the 20-bit mark lead-in";
    // Start 0, five data bits of 176 samples, a stop of 264: back into text.
    std::string got;
    while (i < bits.size()) {
        if (bits[i] == 1) {
            ++i;
            continue;
        }
        ASSERT_LT(i + 6, bits.size());
        int code = 0;
        for (int k = 0; k < 5; ++k) code |= bits[i + 1 + k] << k;
        for (size_t k = i; k < i + 6; ++k) EXPECT_NEAR(lengths[k], 176, 2.5) << k;
        EXPECT_EQ(bits[i + 6], 1) << "stop bit";
        if (i + 6 < lengths.size()) { EXPECT_NEAR(lengths[i + 6], 264, 2.5) << "stop length"; }
        if (kLetters[code] != '~') got.push_back(kLetters[code]);
        i += 7;
    }
    EXPECT_EQ(got, "CQ DE DLABC K");
}

TEST(Ats3Station, Psk31StreamCarriesEveryReversalAsTwoCarrierFrames) {
    StationFixture f;
    f.trx()->Type = TrxAts3Bell202;
    Channel* ch = f.Active();
    ch->TxFreq = 1500 * 16;
    f.SetMode(ch, ModePsk, SubBpsk31);
    const std::u16string text = u"CQ DE DL1ABC";
    const auto s = f.Transmit(text);
    auto ev = Bell202Reader(s).ReadStream();
    ASSERT_GE(ev.size(), 2u);
    ASSERT_EQ(ev[0].kind, Ats3Event::Packet);
    EXPECT_EQ(ev[0].command, 4);
    EXPECT_EQ(ev[0].data, (std::vector<uint8_t>{0x23, 0x09})) << "1500 - 577 = 923 Hz";
    EXPECT_EQ(ev.back().value, 0) << "end of data";

    // The symbols the modem sends: the rise (no change), 31 reversals, each
    // character's code and its two 0 bits, 31 steady symbols. A 0 is a reversal.
    std::vector<int> want(1, 1);
    want.insert(want.end(), 31, 0);
    for (char16_t c : text) {
        for (const char* p = psk_varicode_word(c); *p; ++p) want.push_back(*p == '1');
        want.insert(want.end(), 2, 0);
    }
    want.insert(want.end(), 31, 1);
    const double L = 256;                  // samples per symbol
    const double end = ev.back().at - 20;  // the end frame follows 20 samples of idle
    const double first = end - L * double(want.size());
    EXPECT_NEAR(ev[0].at + (5 * 10 * 20.0 / 3 + 5), first, 2.5) << "the symbols follow the mode command";
    ASSERT_GT(ev.size(), 2u) << "symbol frames between the mode command and the end";

    std::vector<int> got(want.size(), 1);
    int previous = -1;
    for (size_t i = 1; i + 1 < ev.size(); i += 2) {
        ASSERT_EQ(ev[i].value, 1) << "each reversal opens with frame 1";
        ASSERT_EQ(ev[i + 1].bits, 3);
        const double k = (ev[i].at - first) / L;
        ASSERT_NEAR(k, std::round(k), 0.01) << "frame 1 at the symbol's start";
        EXPECT_NEAR(ev[i + 1].at - ev[i].at, L / 2, 2.5) << "the second frame half a symbol later";
        const int v = ev[i + 1].value;
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        if (previous >= 0) { EXPECT_EQ((v - previous + 4) % 4, 2) << "a reversal turns half a circle"; }
        previous = v;
        got[size_t(std::lround(k))] = 0;
    }
    EXPECT_EQ(got, want);
}

TEST(Ats3Station, CwStreamCarriesEveryKeyChangeAsACarrierFrame) {
    StationFixture f;
    f.trx()->Type = TrxAts3Bell202;
    Channel* ch = f.Active();
    ch->TxFreq = 800 * 16;
    f.SetMode(ch, ModeCw);
    const auto s = f.Transmit(u"EE");  // dot, letter space, dot
    auto ev = Bell202Reader(s).ReadStream();
    ASSERT_GE(ev.size(), 6u);
    ASSERT_EQ(ev[0].kind, Ats3Event::Packet);
    EXPECT_EQ(ev[0].command, 4);
    std::vector<int> keys;
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
        ASSERT_EQ(ev[i].kind, Ats3Event::Frame);
        EXPECT_EQ(ev[i].bits, 3);
        keys.push_back(ev[i].value);
    }
    EXPECT_EQ(keys, (std::vector<int>{2, 1, 2, 1})) << "key down and up once per dot, nothing while steady";
    // A dot lasts one element, the letter space three: the second dot starts four elements
    // after the first.
    const double dot = ev[2].at - ev[1].at;
    EXPECT_NEAR(ev[3].at - ev[1].at, 4 * dot, 3.0);
    EXPECT_EQ(ev.back().value, 0) << "end of data";
}

TEST(Ats3Station, TuneSendsKeyDownFramesUntilStopped) {
    StationFixture f;
    f.trx()->Type = TrxAts3Bell202;
    f.Active()->TxFreq = 1000 * 16;
    std::vector<int16_t> s;
    ASSERT_TRUE(f.Tune(1.0, &s));
    auto ev = Bell202Reader(s).ReadStream();
    ASSERT_GE(ev.size(), 4u);
    EXPECT_EQ(ev[0].command, 4);
    EXPECT_EQ(ev[0].data, (std::vector<uint8_t>{0x23, 0x04})) << "1000 - 577 = 423 Hz";
    EXPECT_EQ(ev.back().value, 0) << "end of data after the stop";
    // Frame 2 (key down) and 256 samples of idle, again and again: 289 1/3 samples apart.
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
        EXPECT_EQ(ev[i].value, 2) << i;
        if (i + 2 < ev.size()) { EXPECT_NEAR(ev[i + 1].at - ev[i].at, 100 / 3.0 + 256, 2.5) << i; }
    }
    // A second of audio less the 50 ms preamble and the mode command.
    EXPECT_GE(ev.size(), 2 + (8000 - 400 - 340) / 290u);
}

}  // namespace
}  // namespace mt::test
