// Receive as an operator runs it, for RTTY, THROB, THROBX and CW: an over with
// seeded band noise before and after it, at a random frequency with a fractional
// offset, the whole printout scored. Prints, per mode, the weakest SNR (2500 Hz)
// at which the over prints with at most 2 % character errors with the squelch off
// (its best-matching stretch) and at squelch 50 (the whole printout), and the
// characters a minute printed from a minute of noise alone at squelch 50 and off.
//
//   rx_operator_sweep [seeds] [mode-filter]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace {

using mt::HeadlessStation;

struct ModeRow {
    const char* name;
    int mode, submode;
    double high, low;  // SNR range swept, dB
};

const ModeRow kRows[] = {
    {"RTTY 45/170", mt::ModeRtty, mt::SubRttyHam45_170, 2, -10}, {"THROB 1", mt::ModeThrob, mt::SubThrob1, 0, -14},
    {"THROB 2", mt::ModeThrob, mt::SubThrob2, 0, -14},           {"THROB 4", mt::ModeThrob, mt::SubThrob4, 4, -10},
    {"THROBX 1", mt::ModeThrobx, mt::SubThrob1, 0, -14},         {"THROBX 2", mt::ModeThrobx, mt::SubThrob2, 0, -14},
    {"THROBX 4", mt::ModeThrobx, mt::SubThrob4, 4, -10},         {"CW 18 WPM", mt::ModeCw, 0, 6, -14},
};

const std::u16string kText = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 QTH BERLIN NAME HANS 73 TU";
constexpr int kPad = 8 * 8000;  // noise before and after the over

std::vector<int16_t> Over(const ModeRow& r, int freq16) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), r.mode, r.submode);
    tx.Active()->TxFreq = freq16;
    tx.Active()->RsidTx = getenv("RSID") != nullptr;
    std::vector<int16_t> played;
    tx.Transmit(kText, &played, 600);
    std::vector<int16_t> x(kPad, 0);
    for (int16_t v : played) x.push_back(int16_t(v / 8));  // room for the noise
    x.resize(x.size() + kPad, 0);
    return x;
}

std::u16string Decode(const ModeRow& r, int freq16, bool squelch, const std::vector<int16_t>& x) {
    HeadlessStation rx;
    rx.SetMode(rx.Active(), r.mode, r.submode);
    mt::Channel* ch = rx.Active();
    ch->RxFreq = freq16;
    ch->SquelchOn = squelch;
    ch->SquelchLevel = 50;
    ch->Afc = 1;
    rx.Receive(x);
    return rx.ReceivedText(0);
}

// Mean error over the seeds at one SNR: best stretch with the squelch off, whole printout at 50.
double ErrorAt(const ModeRow& r, double snr, int seeds, bool squelch) {
    double sum = 0;
    for (int s = 1; s <= seeds; ++s) {
        std::mt19937 rng(uint32_t(s * 7919 + r.mode * 31 + r.submode));
        const int freq16 = 800 * 16 + int(rng() % (1400 * 16));
        if (getenv("SHOW")) std::fprintf(stderr, "seed %d freq16 %d\n", s, freq16);
        std::vector<int16_t> x = Over(r, freq16);
        mt::test::AddNoise(x, snr, uint32_t(s), kPad, x.size() - kPad);
        const std::u16string got = Decode(r, freq16, squelch, x);
        sum += squelch ? mt::test::CharErrorRate(kText, mt::test::Trimmed(got)) : mt::test::TextErrorRate(kText, got);
    }
    return sum / seeds;
}

double Threshold(const ModeRow& r, int seeds, bool squelch) {
    double last_good = NAN;
    for (double snr = r.high; snr >= r.low; snr -= 1) {
        if (ErrorAt(r, snr, seeds, squelch) > 0.02) break;
        last_good = snr;
    }
    return last_good;
}

double NoiseCharsPerMinute(const ModeRow& r, bool squelch) {
    // Noise of the strength that surrounds a 0 dB over of the level Over() gives.
    double total = 0;
    for (uint32_t seed : {11u, 12u}) {
        std::vector<int16_t> y(60 * 8000, 0);
        mt::AddWhiteNoise(y, 2.0e6, 0.0, seed);
        total += double(Decode(r, 1500 * 16 + 5, squelch, y).size());
    }
    return total / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && !std::strcmp(argv[1], "probe")) {  // probe <mode-filter> <snr|noise> [squelch]
        for (const ModeRow& r : kRows) {
            if (!std::strstr(r.name, argv[2])) continue;
            const bool sq = argc > 5;
            if (!std::strcmp(argv[3], "noise")) {
                std::vector<int16_t> y(60 * 8000, 0);
                mt::AddWhiteNoise(y, 2.0e6, 0.0, uint32_t(std::atoi(argv[4])));
                std::printf("%s\n", mt::test::Narrow(Decode(r, 1500 * 16 + 5, sq, y)).c_str());
            } else {
                const int freq16 = getenv("FREQ16") ? std::atoi(getenv("FREQ16")) : 1500 * 16 + 5;
                std::vector<int16_t> x = Over(r, freq16);
                mt::test::AddNoise(x, std::atof(argv[3]), uint32_t(std::atoi(argv[4])), kPad, x.size() - kPad);
                std::printf("%s\n", mt::test::Narrow(Decode(r, freq16, sq, x)).c_str());
            }
            break;
        }
        return 0;
    }
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* filter = argc > 2 ? argv[2] : "";
    std::printf("| mode | threshold, squelch off | threshold, squelch 50 | noise chars/min, off | at 50 |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const ModeRow& r : kRows) {
        if (*filter && !std::strstr(r.name, filter)) continue;
        const double off = Threshold(r, seeds, false), on = Threshold(r, seeds, true);
        std::printf("| %s | %.0f dB | %.0f dB | %.0f | %.0f |\n", r.name, off, on, NoiseCharsPerMinute(r, false),
                    NoiseCharsPerMinute(r, true));
        std::fflush(stdout);
    }
    return 0;
}
