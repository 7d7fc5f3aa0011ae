// The enhanced OLIVIA family receiver as an operator meets it on a band, installed
// on a channel as the Modem menu's "Enhanced" choice installs it: band noise
// around every over, a random station frequency with a fraction of a hertz, the
// squelch at 50 and AFC on.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "modems/olivia/olivia.h"
#include "modems/registry.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using test::ModemKind;

const std::u16string kOver = u"CQ CQ DE W1AW W1AW PSE K THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";

struct Listen {
    ReceiverKind receiver = ReceiverKind::Enhanced;
    int freq = 24000;  // 1/16 Hz
    int squelch = 1;
    int reverse = 0;
    int block = 2000;  // samples per receive call, as the sound card hands them over
};

// What a channel of that kind prints from the samples with the chosen receiver;
// *end_freq gets its receive frequency afterwards.
std::u16string Hear(const ModemKind& k, const std::vector<int16_t>& x, const Listen& l, int* end_freq = nullptr) {
    test::BareChannel rx(k.mode, k.ctor, k.submode, l.reverse);
    rx.ch.LoneModems = &AllModems();
    rx.ch.RxFreq = rx.ch.TxFreq = l.freq;
    rx.ch.SquelchOn = l.squelch;
    rx.ch.SquelchLevel = 50;
    rx.ch.Afc = 1;
    rx.ch.Receiver = l.receiver;
    ChannelSetMode(&rx.ch);
    EXPECT_EQ(rx.ch.enhanced != nullptr, l.receiver == ReceiverKind::Enhanced) << k.name;
    rx.Receive(x, l.block);
    if (end_freq) *end_freq = rx.ch.RxFreq;
    return test::Trimmed(rx.RxText());
}

std::vector<int16_t> Send(const ModemKind& k, int freq, int reverse = 0) {
    test::BareChannel tx(k.mode, k.ctor, k.submode, reverse);
    tx.ch.RxFreq = tx.ch.TxFreq = freq;
    return tx.Transmit(kOver);
}

// A station frequency between 800 and 2200 Hz with a fraction of a hertz.
int RandomFreq(std::mt19937& rng) { return std::uniform_int_distribution<int>(800 * 16, 2200 * 16)(rng); }

std::vector<ModemKind> AllKinds() {
    std::vector<ModemKind> kinds;
    static const char* const kNames[3][7] = {
        {"OLIVIA 4-250", "OLIVIA 4-500", "OLIVIA 16-500", "OLIVIA 16-1K", "OLIVIA 8-250", "OLIVIA 8-500",
         "OLIVIA 32-1K"},
        {"CONTESTIA 4-250", "CONTESTIA 4-500", "CONTESTIA 16-500", "CONTESTIA 16-1K", "CONTESTIA 8-250",
         "CONTESTIA 8-500", "CONTESTIA 32-1K"},
        {"RTTYM 4-250", "RTTYM 4-500", "RTTYM 16-500", "RTTYM 16-1K", "RTTYM 8-250", "RTTYM 8-500", "RTTYM 32-1K"}};
    const int modes[3] = {ModeOlivia, ModeContestia, ModeRttym};
    for (int m = 0; m < 3; ++m)
        for (int s = 0; s < 7; ++s) kinds.push_back({kNames[m][s], modes[m], OliviaNew, SubOlivia4_250 + s});
    return kinds;
}

// Every mode and submode: a clear over in band noise prints exactly its text, noise
// alone next to nothing, digital silence nothing; AFC never moves the channel.
TEST(EnhancedOlivia, OverNoiseAndSilenceInEveryMode) {
    std::mt19937 rng(41);
    for (const ModemKind& k : AllKinds()) {
        Listen l;
        l.freq = RandomFreq(rng);
        int end = 0;
        const std::vector<int16_t> over = Send(k, l.freq);
        EXPECT_EQ(Hear(k, test::OverInNoise(over, 10, 12, 0, 7), l, &end), kOver) << k.name;
        EXPECT_EQ(end, l.freq) << k.name;
        EXPECT_LE(Hear(k, test::NoiseAlone(60, 0, 3), l, &end).size(), 1u) << k.name;
        EXPECT_EQ(end, l.freq) << k.name;
        EXPECT_EQ(Hear(k, std::vector<int16_t>(20 * test::kRate, 0), l), u"") << k.name;
        // The over from the first sample, flushed with exact zeros, squelch off.
        l.squelch = 0;
        std::vector<int16_t> flushed = over;
        flushed.resize(over.size() + 30 * test::kRate, 0);
        EXPECT_EQ(Hear(k, flushed, l), kOver) << k.name;
    }
}

// Reversed sidebands, and receive calls of any length: the same text.
TEST(EnhancedOlivia, ReverseAndAnyBlockSize) {
    const ModemKind k = {"CONTESTIA 16-500", ModeContestia, OliviaNew, SubOlivia16_500};
    Listen l;
    l.freq = 1377 * 16 + 5;
    l.reverse = 1;
    const std::vector<int16_t> x = test::OverInNoise(Send(k, l.freq, 1), 5, 12, -6, 11);
    const std::u16string want = Hear(k, x, l);
    EXPECT_EQ(want, kOver);
    for (int block : {1, 317, 8000, static_cast<int>(x.size())}) {
        l.block = block;
        EXPECT_EQ(Hear(k, x, l), want) << block;
    }
}

struct Point {
    ModemKind kind;
    double clear_db;  // both receivers copy; the enhanced one exactly
    double weak_db;   // near the standard receiver's threshold
};

// Character errors of the printout, mean over the seeds, each seed at its own frequency.
double MeanErrors(const ModemKind& k, double snr, ReceiverKind r, int seeds, int* exact) {
    std::mt19937 rng(static_cast<uint32_t>(k.submode * 10 + k.mode));
    double sum = 0;
    *exact = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        Listen l;
        l.receiver = r;
        l.freq = RandomFreq(rng);
        const std::u16string got = Hear(k, test::OverInNoise(Send(k, l.freq), 4, 12, snr, 100 + seed), l);
        sum += test::CharErrorRate(kOver, got);
        *exact += got == kOver;
    }
    return sum / seeds;
}

TEST(EnhancedOlivia, CopiesWhereTheStandardCopiesAndBeatsItNearThreshold) {
    // Short overs at the squelch's default level, where the standard receiver
    // prints a third to two thirds of their text at the weak point.
    const Point kPoints[] = {
        {{"OLIVIA 8-250", ModeOlivia, OliviaNew, SubOlivia8_250}, -13, -15},
        {{"OLIVIA 32-1K", ModeOlivia, OliviaNew, SubOlivia32_1K}, -11, -13},
        {{"CONTESTIA 8-250", ModeContestia, OliviaNew, SubOlivia8_250}, -12, -13},
        {{"RTTYM 16-500", ModeRttym, OliviaNew, SubOlivia16_500}, -9, -11},
        {{"RTTYM 4-500", ModeRttym, OliviaNew, SubOlivia4_500}, -3, -6},
    };
    constexpr int kSeeds = 4;
    for (const Point& p : kPoints) {
        int exact = 0, ignored = 0;
        const double standard_clear = MeanErrors(p.kind, p.clear_db, ReceiverKind::Standard, kSeeds, &ignored);
        const double enhanced_clear = MeanErrors(p.kind, p.clear_db, ReceiverKind::Enhanced, kSeeds, &exact);
        EXPECT_LE(standard_clear, 0.02) << p.kind.name;
        EXPECT_EQ(exact, kSeeds) << p.kind.name << " at " << p.clear_db << " dB: " << enhanced_clear;
        const double standard = MeanErrors(p.kind, p.weak_db, ReceiverKind::Standard, kSeeds, &ignored);
        const double enhanced = MeanErrors(p.kind, p.weak_db, ReceiverKind::Enhanced, kSeeds, &ignored);
        std::printf("%s at %.0f dB: standard %.3f, enhanced %.3f\n", p.kind.name, p.weak_db, standard, enhanced);
        EXPECT_LT(enhanced, 0.5 * standard) << p.kind.name;
    }
}

// The narrow RTTYM submodes below the standard receiver's threshold, squelch off,
// the measuring script's 200 characters of plain text (here the noise costs about
// half a decibel more than on its grid): the block's characters decoded together
// still copy, decoded each alone 5 % of them go wrong.
TEST(EnhancedOlivia, NarrowRttymCopiesBelowTheStandardThreshold) {
    const std::u16string text =
        u"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG WHILE THE STATION IN THE NEXT VALLEY CALLS CQ ON FORTY "
        u"METRES AND SIGNAL REPORTS ARE 599 WITH THE WEATHER CLOUDY AND LIGHT RAIN AT 12 DEGREES SO BEST 73 AND "
        u"GOOD DX TO ALL FROM THE";
    const Point kPoints[] = {
        {{"RTTYM 8-250", ModeRttym, OliviaNew, SubOlivia8_250}, 0, -12.5},
        {{"RTTYM 8-500", ModeRttym, OliviaNew, SubOlivia8_500}, 0, -9.5},
    };
    constexpr int kSeeds = 5;
    for (const Point& p : kPoints) {
        std::mt19937 rng(static_cast<uint32_t>(p.kind.submode + 7));
        double sum = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            Listen l;
            l.squelch = 0;
            l.freq = RandomFreq(rng);
            test::BareChannel tx(p.kind.mode, p.kind.ctor, p.kind.submode);
            tx.ch.RxFreq = tx.ch.TxFreq = l.freq;
            const std::vector<int16_t> over = tx.Transmit(text);
            sum += test::TextErrorRate(text, Hear(p.kind, test::OverInNoise(over, 4, 8, p.weak_db, 300 + seed), l));
        }
        EXPECT_LE(sum / kSeeds, 0.02) << p.kind.name;
    }
}

}  // namespace
}  // namespace mt
