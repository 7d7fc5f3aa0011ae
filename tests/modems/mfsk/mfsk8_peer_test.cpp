// MFSK8 as other stations send it, made here without the modem's transmitter:
// varicode words through the K=7 code (0x6d, 0x4f), groups of five coded bits with
// element r delayed 5*r symbols (five 5x5 matrices), the inverse Gray map, and 32
// continuous-phase tones 7.8125 Hz apart centred on a carrier at any frequency
// (tone 0 at f - 15.5 spacings). Our receiver, tuned to the carrier as an operator
// sets it and with squelch 50 and AFC on, must print the text exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "dsp/mfsk_varicode.h"
#include "engine/channel.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

constexpr int kSymbolLen = 1024;  // samples at 8000/s
constexpr double kSpacingHz = 7.8125;
constexpr int kBits = 5, kDepth = 5;

int Parity(unsigned v) { return __builtin_popcount(v) & 1; }

// The peer's audio for `text` on a carrier of carrier_hz, peak `amplitude`.
std::vector<double> PeerMfsk8(const std::u16string& text, double carrier_hz, double amplitude) {
    std::string bits(48, '0');  // preamble
    for (char16_t c : text) bits += mfsk_varicode_word(c);
    // A 1 ends the last word; the zeros flush the interleaver (100 coded bits) and the decoder.
    bits += "1" + std::string(160, '0');
    unsigned state = 0;
    std::vector<int> coded;
    for (char b : bits) {
        state = ((state << 1) | unsigned(b == '1')) & 0x7f;
        coded.push_back(Parity(state & 0x6d));
        coded.push_back(Parity(state & 0x4f));
    }
    // Delay lines: element r of a group leaves kDepth * r groups after it came in.
    std::vector<std::deque<int>> lines(kBits);
    for (int r = 0; r < kBits; ++r) lines[r].assign(size_t(kDepth * r), 0);
    std::vector<double> out;
    double phase = 0;
    for (size_t g = 0; g + kBits <= coded.size(); g += kBits) {
        int d = 0;
        for (int r = 0; r < kBits; ++r) {
            lines[r].push_back(coded[g + r]);
            d = d * 2 + lines[r].front();
            lines[r].pop_front();
        }
        int tone = 0;
        for (int x = d; x; x >>= 1) tone ^= x;  // inverse Gray
        const double f = carrier_hz + (tone - 15.5) * kSpacingHz;
        for (int n = 0; n < kSymbolLen; ++n) {
            out.push_back(amplitude * std::sin(phase));
            phase += 2 * M_PI * f / 8000.0;
        }
    }
    return out;
}

struct PeerCase {
    double carrier_hz;
    double snr_db;
    uint32_t seed;
};

TEST(Mfsk8Peer, CopiesAnotherStationsMfsk8Exactly) {
    const std::u16string text = u"CQ CQ de peer station, MFSK8 test: the quick brown fox 0123456789 pse k";
    const PeerCase cases[] = {
        {1000.0, 20, 1},
        {1500.37, -6, 2},
        {1733.81, -6, 3},
        {2211.13, -6, 4},
    };
    for (const PeerCase& c : cases) {
        const std::vector<double> peer = PeerMfsk8(text, c.carrier_hz, 2000);
        // Two seconds of band noise before and after the over.
        std::vector<int16_t> x(16000, 0);
        const size_t begin = x.size();
        for (double v : peer) x.push_back(int16_t(std::lround(v)));
        const size_t end = x.size();
        x.resize(end + 16000, 0);
        test::AddNoise(x, c.snr_db, c.seed, begin, end);
        HeadlessStation rx;
        Channel* ch = rx.Active();
        rx.SetMode(ch, ModeMfsk8);
        ch->RxFreq = ch->TxFreq = int(std::lround(c.carrier_hz * 16));
        ch->SquelchOn = 1;
        ch->SquelchLevel = 50;
        ch->Afc = 1;
        rx.Receive(x);
        const std::u16string got = rx.ReceivedText(0);
        EXPECT_NE(got.find(text), std::u16string::npos)
            << c.carrier_hz << " Hz at " << c.snr_db << " dB: " << test::Narrow(got);
    }
}

}  // namespace
}  // namespace mt
