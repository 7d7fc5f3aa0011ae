// THROB and THROBX: construction, what goes on the air, and how pairs decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <utility>
#include <vector>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/throb/throb_modem.h"
#include "platform/backends/memory_sound.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

struct BuildCase {
    int mode, submode;
    bool built;
    int submode_after;
};

TEST(ThrobBuild, SubmodeTableDecidesAndSwitchesReverseOff) {
    const BuildCase cases[] = {
        {ModeThrob, 0, true, SubThrob2},
        {ModeThrob, SubThrob1, true, SubThrob1},
        {ModeThrob, SubThrob4, true, SubThrob4},
        {ModeThrobx, 0, true, SubThrob2},
        {ModeThrobx, SubThrob4, true, SubThrob4},
        {ModeThrob, SubOlivia16_500, false, 0},
        {ModeThrobx, 33003, false, 0},
    };
    for (const BuildCase& c : cases) {
        HeadlessStation hs;
        Channel* ch = hs.Active();
        ch->Reverse = 1;
        ch->Bandwidth = 1234;
        hs.SetMode(ch, c.mode, c.submode);
        const bool built = ch->modem != nullptr;
        EXPECT_EQ(built, c.built) << c.mode << "/" << c.submode;
        EXPECT_EQ(ch->HasModem() && ch->HasReceiver(), c.built);
        if (!c.built) continue;
        EXPECT_EQ(ch->Submode, c.submode_after);
        EXPECT_FALSE(ch->Reverse);
        EXPECT_EQ(ch->modem->Bandwidth(), 0);
        EXPECT_EQ(ch->Bandwidth, 0);
    }
}

// Symbol by symbol, the one or two strongest of the mode's tones (numbered 1..T).
std::vector<std::pair<int, int>> DetectPairs(const std::vector<int16_t>& x, int symbol_len, int tones, double step_hz,
                                             bool single_allowed) {
    std::vector<std::pair<int, int>> out;
    for (size_t s = 0; s + symbol_len <= x.size(); s += symbol_len) {
        std::vector<std::pair<double, int>> e;
        for (int t = 1; t <= tones; ++t) {
            const double f = 1500 + (t - 1 - (tones - 1) / 2) * step_hz;
            std::complex<double> acc = 0;
            for (int n = 0; n < symbol_len; ++n) acc += double(x[s + n]) * std::polar(1.0, -2 * M_PI * f * n / 8000);
            e.emplace_back(std::abs(acc), t);
        }
        std::sort(e.rbegin(), e.rend());
        int a = e[0].second, b = e[1].second;
        if (single_allowed && e[1].first < 0.25 * e[0].first) b = a;
        out.emplace_back(std::min(a, b), std::max(a, b));
    }
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

struct AirCase {
    const char* what;
    int mode, submode;
    std::u16string text;
    Pairs symbols;  // 4 preamble idles, the text, the closing idle
};

TEST(ThrobTransmit, SymbolsOnTheAir) {
    const AirCase cases[] = {
        // "2 tps": 4096 samples a symbol; the idle is the centre tone alone.
        {"idle", ModeThrob, SubThrob2, u"", {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}},
        // '=' is the shift pair (4,6) followed by (3,7).
        {"shifted", ModeThrob, SubThrob1, u"=", {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {4, 6}, {3, 7}, {5, 5}}},
        // Lower case goes as upper case (A is (4,5)), a character outside the
        // table as a space (2,7).
        {"case and unknown", ModeThrob, SubThrob4, u"a~", {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {4, 5}, {2, 7}, {5, 5}}},
        // THROBX idles alternate between (6,11) and (1,6), and a space takes the
        // next of them: after four preamble idles the space is (1,6), and the
        // closing idle then (1,6) again.
        {"alternation",
         ModeThrobx,
         SubThrob2,
         u"A B",
         {{6, 11}, {1, 6}, {6, 11}, {1, 6}, {2, 6}, {1, 6}, {2, 5}, {1, 6}}},
    };
    for (const AirCase& c : cases) {
        HeadlessStation tx;
        tx.SetMode(tx.Active(), c.mode, c.submode);
        tx.snd()->VolumeTX = 65536;  // unity: the device gets the modem's samples unchanged
        std::vector<int16_t> x = test::PlayTransmission(tx, c.text);
        const ThrobModem* m = dynamic_cast<const ThrobModem*>(tx.Active()->modem.get());
        const size_t len = size_t(m->symbol_len);
        ASSERT_EQ(x.size(), c.symbols.size() * len) << c.what;
        const double step = (m->tone_offsets[1] - m->tone_offsets[0]) / 16.0;
        EXPECT_EQ(DetectPairs(x, m->symbol_len, m->tones, step, c.mode == ModeThrob), c.symbols) << c.what;
        // Sample for sample: both phases from 0 in every symbol, the mean of the
        // two table sines times the Q15 pulse, shifted back by 16 bits.
        const int unit = int(std::lround(step * 16)), centre = (m->tones - 1) / 2;
        for (size_t sym = 0; sym < c.symbols.size(); ++sym) {
            const uint32_t inc1 = uint32_t(24000 + (c.symbols[sym].first - 1 - centre) * unit) * 33554u;
            const uint32_t inc2 = uint32_t(24000 + (c.symbols[sym].second - 1 - centre) * unit) * 33554u;
            for (size_t n = 0; n < len; ++n) {
                const double i = double(n), l = double(len);
                double shape;
                if (c.submode == SubThrob4)
                    shape = 0.5 * (1 - std::cos(2 * M_PI * i / l));
                else if (n < len / 5)
                    shape = 0.5 * (1 - std::cos(M_PI * i / (0.2 * l)));
                else if (n < 4 * len / 5)
                    shape = 1.0;
                else
                    shape = 0.5 * (1 + std::cos(M_PI * (i - double(4 * len / 5)) / (0.2 * l)));
                const int32_t pulse = int32_t(std::floor(shape * 32767 + 0.5));
                const int32_t mean = (nco_sin(uint32_t(n) * inc1) + nco_sin(uint32_t(n) * inc2)) >> 1;
                ASSERT_EQ(x[sym * len + n], int16_t((mean * pulse) >> 16))
                    << c.what << ", symbol " << sym << " sample " << n;
            }
        }
        EXPECT_EQ(tx.snd()->StagedRead, 0) << c.what;
        EXPECT_EQ(tx.snd()->StagedCount, 0) << c.what;
    }
}

TEST(ThrobTransmit, EchoesUpperCaseAndUnknownCharactersAsThemselves) {
    for (int mode : {ModeThrob, ModeThrobx}) {
        HeadlessStation tx;
        tx.SetMode(tx.Active(), mode, SubThrob4);
        test::PlayTransmission(tx, u"ab~=");
        std::u16string echoed;
        for (const LogEntry& e : tx.Traffic(0))
            if (e.direction == 1) echoed += e.text;
        EXPECT_EQ(echoed, u"AB~=") << mode;
    }
}

// Each transmit step hands on at most half an output buffer of the staged symbol:
// the channel's modem, watched step by step.
class CountingModem final : public Modem {
  public:
    CountingModem(std::unique_ptr<Modem> inner, const SndModem* snd) : inner_(std::move(inner)), snd_(snd) {}
    void ReceiveBlock(const int16_t* samples, int count) override { inner_->ReceiveBlock(samples, count); }
    void ResetReceiver() override { inner_->ResetReceiver(); }
    void StartTransmit() override { inner_->StartTransmit(); }
    int TransmitStep() override {
        const int before_read = snd_->StagedRead, before_count = snd_->StagedCount;
        const int r = inner_->TransmitStep();
        const int handed = snd_->StagedCount == 0 ? before_count - before_read : snd_->StagedRead - before_read;
        if (before_count > 0) largest_piece = std::max(largest_piece, handed);
        return r;
    }
    int largest_piece = 0;

  private:
    std::unique_ptr<Modem> inner_;
    const SndModem* snd_;
};

TEST(ThrobTransmit, ReleasesSymbolsInHalfBufferPieces) {
    HeadlessStation tx;
    Channel* ch = tx.Active();
    tx.SetMode(ch, ModeThrob, SubThrob1);
    auto counting = std::make_unique<CountingModem>(std::move(ch->modem), ch->Snd);
    const CountingModem* watch = counting.get();
    ch->modem = std::move(counting);
    std::vector<int16_t> x = test::PlayTransmission(tx, u"@");
    EXPECT_EQ(x.size(), 7u * 8192);  // 4 idles, shift, (2,8), the closing idle
    EXPECT_EQ(watch->largest_piece, tx.snd()->BufferBytes / 4);
}

// Pairs as the receiver hands them to the decoder (0-based, lower first).
struct DecodeCase {
    const char* what;
    int mode;
    Pairs pairs;
    std::u16string printed;
};

TEST(ThrobReceive, PairsDecode) {
    const DecodeCase cases[] = {
        {"idle prints nothing", ModeThrob, {{4, 4}, {4, 4}}, u""},
        {"letters and space", ModeThrob, {{3, 4}, {1, 6}, {0, 4}, {8, 8}}, u"A FE"},
        {"shift then (2,6) is '='", ModeThrob, {{3, 5}, {2, 6}}, u"="},
        {"shifted characters", ModeThrob, {{3, 5}, {0, 8}, {3, 5}, {1, 7}, {3, 5}, {4, 4}}, u"?@\n"},
        {"shift then an unshifted pair prints nothing", ModeThrob, {{3, 5}, {3, 4}, {3, 4}}, u"A"},
        // THROBX: one space after text however many idles follow; none before it.
        {"idles around text", ModeThrobx, {{5, 10}, {0, 5}, {1, 5}, {5, 10}, {0, 5}, {5, 10}, {1, 4}}, u"A B"},
        {"a space after a space prints nothing", ModeThrobx, {{1, 5}, {0, 5}, {5, 10}, {1, 4}}, u"A B"},
        {"a pair outside the table", ModeThrobx, {{0, 0}, {1, 5}}, u"A"},
    };
    for (const DecodeCase& c : cases) {
        HeadlessStation rx;
        rx.SetMode(rx.Active(), c.mode, SubThrob2);
        auto* m = dynamic_cast<ThrobModem*>(rx.Active()->modem.get());
        ASSERT_NE(m, nullptr) << c.what;
        for (auto [p, q] : c.pairs) throb_decode_pair(m, p, q);
        EXPECT_EQ(rx.ReceivedText(0), c.printed) << c.what;
    }
}

// A THROB signal 2 Hz above the channel: AFC moves RxFreq by about 2 units
// (1/16 Hz) per symbol towards it; TxLock keeps TxFreq.
TEST(ThrobReceive, AfcMovesTowardsTheSignal) {
    for (int submode : {SubThrob1, SubThrob4}) {
        for (int lock : {0, 1}) {
            HeadlessStation tx;
            tx.SetMode(tx.Active(), ModeThrob, submode);
            tx.Active()->TxFreq = 24000 + 32;
            std::vector<int16_t> x(8000, 0);
            std::vector<int16_t> s = test::PlayTransmission(tx, u"THE QUICK BROWN FOX 0123456789");
            x.insert(x.end(), s.begin(), s.end());
            HeadlessStation rx;
            rx.SetMode(rx.Active(), ModeThrob, submode);
            Channel* ch = rx.Active();
            ch->Afc = 1;
            ch->TxLock = lock;
            std::vector<int> moves;
            int last = ch->RxFreq;
            rx.Receive(x, [&] {
                if (ch->RxFreq != last) moves.push_back(ch->RxFreq - last);
                last = ch->RxFreq;
            });
            ASSERT_FALSE(moves.empty()) << submode;
            // A block of 2000 samples holds at most two decisions at "4 tps", at
            // most one at "1 tps"; a decision corrects a sixteenth of the error
            // at "4 tps", a quarter at "1 tps".
            EXPECT_GE(moves.front(), 1) << submode;
            EXPECT_LE(moves.front(), submode == SubThrob4 ? 4 : 8) << submode;
            EXPECT_NEAR(ch->RxFreq, 24032, 8) << submode;
            EXPECT_EQ(ch->TxFreq, lock ? 24000 : ch->RxFreq) << submode;
            // At "1 tps" 2 Hz is two cycles over a pulse: the first characters
            // may be lost until the pull-in has gone some way.
            EXPECT_NE(rx.ReceivedText(0).find(u"BROWN FOX 0123456789"), std::u16string::npos) << submode;
        }
    }
}

}  // namespace
}  // namespace mt
