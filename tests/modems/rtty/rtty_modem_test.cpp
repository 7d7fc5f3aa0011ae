// RTTY modem pieces: tone placement, shift sequences, idle, skipped characters,
// the stop-bit rule of the decoder, and a direct round trip per submode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/modes.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

// Power of the tone hz in samples [from, from + n) at 8000 samples/s (Goertzel).
double TonePower(const std::vector<int16_t>& s, size_t from, size_t n, double hz) {
    const double w = 2 * M_PI * hz / 8000.0, c = 2 * std::cos(w);
    double a = 0, b = 0;
    for (size_t i = from; i < from + n && i < s.size(); ++i) {
        double v = s[i] + c * a - b;
        b = a;
        a = v;
    }
    return a * a + b * b - c * a * b;
}

struct Plan {
    double upper_hz, lower_hz;
    int bit_len, stop_len;
};

Plan PlanFor(int submode, double centre_hz = 1500) {
    const RttySubmode* s = RttyFindSubmode(submode);
    const int bit = s->baud_x100 == 4545 ? 176 : 160;
    return {centre_hz + (s->shift >> 1) / 16.0, centre_hz - (s->shift >> 1) / 16.0, bit, bit * 3 / 2};
}

// Reads the codes of a transmission with known timing: after the 20-bit preamble,
// frames of start, five data bits and the stop follow back to back. mark_upper
// says which tone is mark.
std::vector<int> ReadCodes(const std::vector<int16_t>& s, int submode, bool mark_upper) {
    const Plan p = PlanFor(submode);
    auto bit_at = [&](size_t from, int len) {
        const bool upper = TonePower(s, from, size_t(len), p.upper_hz) > TonePower(s, from, size_t(len), p.lower_hz);
        return upper == mark_upper ? 1 : 0;
    };
    std::vector<int> codes;
    size_t pos = size_t(20 * p.bit_len);
    const size_t frame = size_t(6 * p.bit_len + p.stop_len);
    for (; pos + frame <= s.size(); pos += frame) {
        EXPECT_EQ(bit_at(pos, p.bit_len), 0) << "start bit at " << pos;
        int code = 0;
        for (int i = 0; i < 5; ++i) code |= bit_at(pos + size_t((i + 1) * p.bit_len), p.bit_len) << i;
        EXPECT_EQ(bit_at(pos + size_t(6 * p.bit_len), p.stop_len), 1) << "stop bit at " << pos;
        codes.push_back(code);
    }
    return codes;
}

TEST(RttyTones, MarkSitsWhereSubmodeAndReverseSay) {
    struct Case {
        int submode, reverse;
        double mark_offset_hz;
    } cases[] = {
        {SubRttyHam45_170, 0, +85},  {SubRttyHam45_170, 1, -85},  {SubRttyHam45_200, 0, +100},
        {SubRttyDwd50_85, 0, -42.5}, {SubRttyDwd50_450, 0, -225}, {SubRttyDwd50_450, 1, +225},
    };
    for (const auto& c : cases) {
        BareChannel b(ModeRtty, RttyNew, c.submode, c.reverse);
        EXPECT_EQ(b.ch.Bandwidth, RttyFindSubmode(c.submode)->shift);
        b.ch.StopRequested = 0;
        b.ch.StartTransmit();
        auto pre = b.Steps(20);  // the 20 mark bits of the preamble
        ASSERT_EQ(pre.size(), size_t(20 * PlanFor(c.submode).bit_len));
        const double mark = TonePower(pre, 0, pre.size(), 1500 + c.mark_offset_hz);
        const double space = TonePower(pre, 0, pre.size(), 1500 - c.mark_offset_hz);
        EXPECT_GT(mark, 100 * space) << c.submode << " reverse " << c.reverse;
        // Half scale: nco_sin >> 1.
        EXPECT_LE(*std::max_element(pre.begin(), pre.end()), 16383);
        EXPECT_GE(*std::min_element(pre.begin(), pre.end()), -16384);
        EXPECT_GT(*std::max_element(pre.begin(), pre.end()), 15000);
    }
}

TEST(RttyTransmit, ShiftSequences) {
    struct Case {
        const char16_t* text;
        int submode;
        std::vector<int> codes;
    } cases[] = {
        // Every over opens with LTRS. Unshift on space: the space goes out after LTRS.
        {u"1 A", SubRttyHam45_170, {kBaudotLtrs, kBaudotFigs, 23, kBaudotLtrs, kBaudotSpace, 3}},
        // The shift state survives the space; A needs its own LTRS.
        {u"1 A", SubRttyDwd50_85, {kBaudotLtrs, kBaudotFigs, 23, kBaudotSpace, kBaudotLtrs, 3}},
        // Code 20 in figures is another sign on other receivers: H goes out in letters.
        {u"1H", SubRttyHam45_170, {kBaudotLtrs, kBaudotFigs, 23, kBaudotLtrs, 20}},
        {u"H1", SubRttyDwd50_85, {kBaudotLtrs, 20, kBaudotFigs, 23}},
    };
    for (const auto& c : cases) {
        BareChannel b(ModeRtty, RttyNew, c.submode);
        const auto& s = b.Transmit(c.text);
        EXPECT_EQ(ReadCodes(s, c.submode, RttyFindSubmode(c.submode)->mark_upper), c.codes) << Narrow(c.text);
        EXPECT_EQ(b.RxText(), c.text);  // the echo follows the shifts
    }
}

TEST(RttyTransmit, IdlesWithLtrsAfterThePreamble) {
    BareChannel b(ModeRtty, RttyNew, SubRttyHam45_170);
    b.ch.StopRequested = 0;
    b.ch.StartTransmit();
    auto s = b.Steps(23);
    EXPECT_EQ(ReadCodes(s, SubRttyHam45_170, true), (std::vector<int>{kBaudotLtrs, kBaudotLtrs, kBaudotLtrs}));
    EXPECT_EQ(b.RxText(), u"");  // shift codes are not echoed
}

TEST(RttyTransmit, LowerCaseIsSentAsCapitalsAndUncodedCharactersAreSkipped) {
    BareChannel b(ModeRtty, RttyNew, SubRttyHam45_170);
    // '#' and the shift placeholder 183 have no code; neither may send anything.
    const auto& s = b.Transmit(u"a#\u00B7b");
    EXPECT_EQ(ReadCodes(s, SubRttyHam45_170, true), (std::vector<int>{kBaudotLtrs, 3, 25}));
    EXPECT_EQ(b.RxText(), u"AB");
}

// A full ring holding one frame from its oldest position: start, code, stop.
void FillRing(RttyModem* m, int code, bool good_stop) {
    for (int k = 0; k < kRttyRingLen; ++k) {
        const int bit = k / 16;  // 0 start, 1..5 data, 6 stop
        m->ring[k] = uint8_t(bit == 0 ? 0 : bit <= 5 ? (code >> (bit - 1)) & 1 : good_stop);
    }
    m->ring_pos = 0;
}

TEST(RttyDecode, OneBadStopBitIsAcceptedASecondInARowIsNot) {
    RttyModem m;
    struct Step {
        bool good_stop;
        bool result;
        bool frame_error;
    } steps[] = {{false, true, true}, {false, false, true}, {true, true, false}, {false, true, true}};
    for (const auto& st : steps) {
        FillRing(&m, 0b10110, st.good_stop);
        EXPECT_EQ(RttyDecodeRing(&m), st.result);
        EXPECT_EQ(m.frame_error, st.frame_error);
        if (st.result) { EXPECT_EQ(m.data_bits, 0b10110); }
    }
    // No start bit at the oldest position: no attempt succeeds.
    FillRing(&m, 3, true);
    m.ring[0] = 1;
    EXPECT_FALSE(RttyDecodeRing(&m));
}

TEST(RttyDecode, LettersAndFiguresTranslation) {
    int shift = kShiftLetters;
    EXPECT_EQ(BaudotTranslate(kBaudotFigs, &shift, true), -1);
    EXPECT_EQ(shift, kShiftFigures);
    EXPECT_EQ(BaudotTranslate(23, &shift, true), '1');
    EXPECT_EQ(BaudotTranslate(11, &shift, true), 7);  // BEL
    EXPECT_EQ(BaudotTranslate(kBaudotSpace, &shift, true), ' ');
    EXPECT_EQ(shift, kShiftLetters);  // unshift on space
    shift = kShiftFigures;
    EXPECT_EQ(BaudotTranslate(kBaudotSpace, &shift, false), ' ');
    EXPECT_EQ(BaudotTranslate(23, &shift, false), '1');
}

TEST(RttyRoundTrip, EverySubmodeAndReverseDirect) {
    const std::u16string text = u"CQ CQ DE DL1ABC 599 RST? 73, +/- (TEST) = 12:45";
    for (int sub = SubRttyHam45_170; sub <= SubRttyDwd50_450; ++sub)
        for (int rev = 0; rev <= 1; ++rev) {
            BareChannel tx(ModeRtty, RttyNew, sub, rev), rx(ModeRtty, RttyNew, sub, rev);
            // A second of digital silence before, half a second after: the over
            // comes out exactly, nothing is read from the silence or from the
            // carrier's drop after the last stop bit.
            std::vector<int16_t> s(8000, 0);
            const auto& over = tx.Transmit(text);
            s.insert(s.end(), over.begin(), over.end());
            s.resize(s.size() + 4000, 0);
            rx.Receive(s);
            EXPECT_EQ(rx.RxText(), text) << sub << " reverse " << rev;
        }
}

TEST(RttyRoundTrip, DigitalSilencePrintsNothing) {
    for (int sub = SubRttyHam45_170; sub <= SubRttyDwd50_450; ++sub) {
        BareChannel rx(ModeRtty, RttyNew, sub);
        rx.Receive(std::vector<int16_t>(20 * 8000, 0));
        EXPECT_EQ(rx.RxText(), u"") << sub;
    }
}

TEST(RttyConstruct, ForeignSubmodeBecomesHam45) {
    BareChannel b(ModeRtty, RttyNew, SubBpsk31);
    EXPECT_EQ(b.ch.Submode, SubRttyHam45_170);
    EXPECT_EQ(b.ch.Bandwidth, 2720);
    ASSERT_NE(b.ch.modem, nullptr);
    b.ch.DropModem();
    EXPECT_EQ(b.ch.modem, nullptr);
    EXPECT_FALSE(b.ch.HasReceiver());
}

}  // namespace
}  // namespace mt::test
