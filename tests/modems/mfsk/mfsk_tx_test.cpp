// What the MFSK transmitter puts on the air: the exact tone sequence of a
// transmission, checked against an independent model of the coding chain
// (varicode words -> K=7 code -> element r delayed D*r symbols -> inverse Gray).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dsp/fixed.h"
#include "dsp/viterbi.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "modems/mfsk/mfsk_interleaver.h"
#include "modems/mfsk/mfsk_modem.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

struct Plan {
    int symbol_len, bits;
    int depth;        // interleaver matrices
    int tone_offset;  // 1/16 Hz from tone 0 up to the channel frequency
    int tones() const { return 1 << bits; }
    double spacing_hz() const { return 8000.0 / symbol_len; }
};
// MFSK16: 16 tones from 117.1875 Hz below the channel, 10 matrices. MFSK8 as other
// stations send it: 32 tones centred on the channel (tone 0 15.5 spacings below,
// to the sixteenth of a hertz), 5 matrices.
Plan PlanOf(int mode) { return mode == ModeMfsk16 ? Plan{512, 4, 10, 1875} : Plan{1024, 5, 5, 1938}; }

// The strongest of the T tones in each symbol window (tone k at f0 + k * spacing).
std::vector<int> DetectTones(const std::vector<int16_t>& x, const Plan& p, double f0_hz) {
    std::vector<int> tones;
    for (size_t s = 0; s + p.symbol_len <= x.size(); s += p.symbol_len) {
        int best = 0;
        double best_e = -1;
        for (int k = 0; k < p.tones(); ++k) {
            std::complex<double> acc = 0;
            const double w = 2 * M_PI * (f0_hz + k * p.spacing_hz()) / 8000.0;
            for (int n = 0; n < p.symbol_len; ++n) acc += double(x[s + n]) * std::polar(1.0, -w * n);
            if (std::norm(acc) > best_e + 1e-6) {
                best_e = std::norm(acc);
                best = k;
            }
        }
        tones.push_back(best);
    }
    return tones;
}

// Data bits -> tones, modelled independently of the modem: the forward
// interleaver is a set of delay lines, element r arriving D*r symbols late.
std::vector<int> ExpectedTones(const std::string& bits, const Plan& p) {
    ConvEncoder* enc = conv_encoder_new(7, 0x6d, 0x4f);
    std::vector<int> coded;
    for (char b : bits) {
        int sym = conv_encode(enc, b == '1');
        coded.push_back(sym & 1);
        coded.push_back((sym >> 1) & 1);
    }
    conv_encoder_free(enc);
    const int S = p.bits;
    std::vector<std::vector<int>> groups;
    for (size_t i = 0; i + S <= coded.size(); i += S) groups.emplace_back(coded.begin() + i, coded.begin() + i + S);
    std::vector<int> tones;
    for (size_t t = 0; t < groups.size(); ++t) {
        int d = 0;
        for (int r = 0; r < S; ++r) {
            long src = long(t) - long(p.depth) * r;
            d = d * 2 + (src >= 0 ? groups[src][r] : 0);
        }
        int tone = 0;  // inverse Gray
        for (int g = d; g; g >>= 1) tone ^= g;
        tones.push_back(tone);
    }
    return tones;
}

std::string Zeros(int n) { return std::string(n, '0'); }

// Nothing to send, stop already requested: 32 zero bits, CR STX CR, the idle
// filler (NUL, a 1, 32 zeros), CR EOT CR, then a 1 and 107 zeros.
std::string EmptyTransmissionBits() {
    const std::string cr = "10101100", stx = "11101101000", eot = "11101110000", nul = "11101011100";
    return Zeros(32) + cr + stx + cr + nul + "1" + Zeros(32) + cr + eot + cr + "1" + Zeros(107);
}

struct TxCase {
    const char* name;
    int mode;
    int tx_freq;  // 1/16 Hz
    double f0_hz;
    int symbols;  // MFSK8 drops the last coded bit: 476 = 95 * 5 + 1
};

class MfskAirSequence : public ::testing::TestWithParam<TxCase> {};

TEST_P(MfskAirSequence, EmptyTransmissionSendsTheExactSequence) {
    const TxCase& c = GetParam();
    const Plan p = PlanOf(c.mode);
    HeadlessStation tx;
    tx.SetMode(tx.Active(), c.mode);
    tx.Active()->TxFreq = c.tx_freq;
    tx.snd()->VolumeTX = 65536;  // unity: the device gets the modem's samples unchanged
    std::vector<int16_t> played = test::PlayTransmission(tx, u"");
    ASSERT_EQ(played.size(), size_t(c.symbols) * p.symbol_len);
    const std::vector<int> tones = ExpectedTones(EmptyTransmissionBits(), p);
    EXPECT_EQ(DetectTones(played, p, c.f0_hz), tones);
    // Sample for sample: one phase from 0 running on across symbols, half-scale
    // table sine, tone k at F0 + k * spacing (1/16 Hz, 33554 per sixteenth).
    const int f0 = std::max(c.tx_freq - p.tone_offset, 0), spacing = 128000 / p.symbol_len;
    uint32_t phase = 0;
    size_t at = 0;
    for (size_t sym = 0; sym < tones.size() && at < played.size(); ++sym) {
        const uint32_t inc = uint32_t(f0 + tones[sym] * spacing) * 33554u;
        for (int k = 0; k < p.symbol_len; ++k, ++at, phase += inc)
            ASSERT_EQ(played[at], int16_t(nco_sin(phase) >> 1)) << "symbol " << sym << " sample " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MfskAirSequence,
                         ::testing::Values(TxCase{"Mfsk16", ModeMfsk16, 24000, (24000 - 1875) / 16.0, 119},
                                           TxCase{"Mfsk8", ModeMfsk8, 24000, (24000 - 1938) / 16.0, 95},
                                           TxCase{"Mfsk8Fractional", ModeMfsk8, 24011, (24011 - 1938) / 16.0, 95},
                                           // Below 117.1875 Hz tone 0 sits at 0 Hz.
                                           TxCase{"Mfsk16LowChannel", ModeMfsk16, 1000, 0.0, 119}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MfskTransmit, ReverseMirrorsTheToneOrder) {
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        const Plan p = PlanOf(mode);
        std::vector<int> tones[2];
        for (int rev = 0; rev < 2; ++rev) {
            HeadlessStation tx;
            tx.SetMode(tx.Active(), mode);
            tx.Active()->Reverse = rev;
            std::vector<int16_t> played = test::PlayTransmission(tx, u"mirror");
            tones[rev] = DetectTones(played, p, (24000 - p.tone_offset) / 16.0);
        }
        ASSERT_EQ(tones[0].size(), tones[1].size());
        for (size_t i = 0; i < tones[0].size(); ++i) ASSERT_EQ(tones[1][i], p.tones() - 1 - tones[0][i]) << i;
    }
}

TEST(MfskTransmit, EchoesEveryCodedCharacterIncludingTheFillerNul) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), ModeMfsk16);
    std::vector<int16_t> played = test::PlayTransmission(tx, u"hi");
    std::u16string echoed;
    for (const LogEntry& e : tx.Traffic(0))
        if (e.direction == 1) echoed += e.text;
    // CR STX CR, the text, the filler's NUL (the stop came with the text), CR EOT CR.
    EXPECT_EQ(echoed, u"\r<STX>\rhi<NUL>\r<EOT>\r");
}

// An end mark ends the over where it stands: the text behind it stays in the
// transmit pane for the next over, and a stop asked for while text is still
// waiting sends all of that text first.
TEST(MfskTransmit, EndMarkEndsTheOverAndKeepsTheTextBehindIt) {
    struct Case {
        const char* what;
        std::u16string text;  // the harness appends one more end mark
        std::u16string echoed;
        std::u16string left;  // what the pane still holds from the read position on
    };
    const Case cases[] = {
        {"text behind a mark", u"abc\uE0AEdef", u"\r<STX>\rabc<NUL>\r<EOT>\r", u"def\uE0AE"},
        {"nothing behind the mark", u"abc", u"\r<STX>\rabc<NUL>\r<EOT>\r", u""},
        // The clear mark removes the sent text with it and keeps what follows.
        {"text behind a clear mark", u"abc\uE0A9def", u"\r<STX>\rabc<NUL>\r<EOT>\r", u"def\uE0AE"},
    };
    for (const Case& c : cases) {
        HeadlessStation tx;
        tx.SetMode(tx.Active(), ModeMfsk16);
        test::PlayTransmission(tx, c.text);
        std::u16string echoed;
        for (const LogEntry& e : tx.Traffic(0))
            if (e.direction == 1) echoed += e.text;
        EXPECT_EQ(echoed, c.echoed) << c.what;
        Channel* ch = tx.Active();
        EXPECT_EQ(ch->TxWindow->Text().substr(size_t(ch->TxReadPos)), c.left) << c.what;
    }
    // TX stop with text still waiting: everything goes out in this over.
    HeadlessStation tx;
    Channel* ch = tx.Active();
    tx.SetMode(ch, ModeMfsk16);
    ch->StopRequested = true;
    ChannelAppendTx(ch, u"xyz");
    ch->StartTransmit();
    while (ch->TransmitStep() == 0) {}
    EXPECT_EQ(ch->TxReadPos, 3);
}

// The varicode covers codes 0..255: a character above goes out as '?' and is
// echoed as itself, so the transmit pane's record shows what was typed.
TEST(MfskTransmit, CharacterBeyondTheVaricodeGoesAsQuestionMark) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), ModeMfsk16);
    std::vector<int16_t> x = test::PlayTransmission(tx, u"5\u20ac");
    std::u16string echoed;
    for (const LogEntry& e : tx.Traffic(0))
        if (e.direction == 1) echoed += e.text;
    EXPECT_NE(echoed.find(u"5\u20ac"), std::u16string::npos);
    HeadlessStation rx;
    rx.SetMode(rx.Active(), ModeMfsk16);
    rx.Receive(x);
    EXPECT_NE(rx.ReceivedText(0).find(u"5?"), std::u16string::npos);
}

// The interleaver matrices against the delay-line model, both directions.
TEST(MfskInterleaver, DelaysElementsAsDiagonals) {
    // MFSK16 (S 4, 10 matrices), MFSK8 (S 5, 5 matrices), and S 5 with 10.
    for (auto [s, depth] : {std::pair{4, 10}, std::pair{5, 5}, std::pair{5, 10}}) {
        for (int rev : {0, 1}) {
            MfskInterleaver il;
            mfsk_interleaver_init(&il, s, depth, rev, 0);
            std::vector<std::vector<uint8_t>> in;
            uint32_t seed = 12345;
            for (int t = 0; t < 120; ++t) {
                std::vector<uint8_t> v(s);
                for (auto& e : v) e = uint8_t((seed = seed * 1103515245 + 12345) >> 24);
                in.push_back(v);
                mfsk_interleave(&il, v.data());
                for (int r = 0; r < s; ++r) {
                    const int delay = depth * (rev ? s - 1 - r : r);
                    const uint8_t want = t >= delay ? in[t - delay][r] : 0;
                    ASSERT_EQ(v[r], want)
                        << "S=" << s << " D=" << depth << " reverse=" << rev << " t=" << t << " r=" << r;
                }
            }
        }
    }
}

}  // namespace
}  // namespace mt
