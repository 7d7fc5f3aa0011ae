// The skimmer on test bands made with the project's own transmitters: calls spotted
// with the right mode and frequency, nothing from noise, silence or a QSO.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "skimmer/band_skimmer.h"
#include "skimmer/call_spotter.h"
#include "skimmer/slice_skimmer.h"
#include "test_band.h"
#include "testkit/bare_channel.h"
#include "testkit/rsid_burst.h"

namespace mt::skim {
namespace {

std::vector<Spot> Skim(const std::vector<int16_t>& band, const SkimOptions& o = {}) {
    SliceSkimmer s(o);
    SpotRepeatFilter repeats;
    std::vector<Spot> raw, out;
    for (size_t i = 0; i < band.size(); i += 2000) {
        raw.clear();
        s.Feed(band.data() + i, int(std::min<size_t>(2000, band.size() - i)), &raw);
        for (Spot& sp : raw)
            if (repeats.Admit(sp.call, sp.audio_hz, sp.utc_seconds)) out.push_back(std::move(sp));
    }
    return out;
}

struct Score {
    int stations = 0, spotted = 0, spots = 0, false_calls = 0;
};

Score Compare(const std::vector<test::TestStation>& st, const std::vector<Spot>& spots) {
    Score sc;
    sc.stations = int(st.size());
    sc.spots = int(spots.size());
    for (const auto& s : st) {
        bool ok = false;
        for (const Spot& sp : spots)
            ok |= sp.call == s.call && sp.mode == KindName(s.kind) && std::fabs(sp.audio_hz - s.hz) <= 50;
        sc.spotted += ok;
        if (!ok) std::printf("missed %s %s %.0f Hz\n", s.call.c_str(), KindName(s.kind), s.hz);
    }
    for (const Spot& sp : spots) {
        bool sent = false;
        for (const auto& s : st) sent |= sp.call == s.call;
        sc.false_calls += !sent;
        if (!sent) std::printf("false %s %s %.0f Hz\n", sp.call.c_str(), sp.mode.c_str(), sp.audio_hz);
    }
    return sc;
}

TEST(SkimBand, OneStationOfEachMode) {
    const std::vector<test::TestStation> st = {
        {SignalKind::Bpsk31, 700, 0, "K1ABC", 0.5, ""},
        {SignalKind::Bpsk63, 1300, 0, "DL2XYZ", 1.0, ""},
        {SignalKind::Rtty, 2100, 0, "G4KLM", 0.7, ""},
        {SignalKind::Cw, 3000, 0, "JA1QRS", 0.3, ""},
    };
    const Score sc = Compare(st, Skim(test::MakeBand(st, 40, 1)));
    EXPECT_EQ(sc.spotted, 4);
    EXPECT_EQ(sc.false_calls, 0);
}

// Many stations at random frequencies and modes, starting at random times,
// overlapping in time, in noise. Per mode: the share of stations spotted with the
// right mode within 50 Hz, and the false calls (never sent) among the spots.
struct ModeScore {
    int stations = 0, spotted = 0;
};
struct SweepResult {
    ModeScore mode[4];
    int spots = 0, false_calls = 0;
};

SweepResult Sweep(double margin_db, int bands) {
    SweepResult r;
    for (uint32_t seed = 1; seed <= uint32_t(bands); ++seed) {
        const auto st = test::RandomStations(12, margin_db, seed, 20);
        const auto spots = Skim(test::MakeBand(st, 60, seed));
        for (const auto& s : st) {
            bool ok = false;
            for (const Spot& sp : spots)
                ok |= sp.call == s.call && sp.mode == KindName(s.kind) && std::fabs(sp.audio_hz - s.hz) <= 50;
            r.mode[int(s.kind)].stations++;
            r.mode[int(s.kind)].spotted += ok;
        }
        r.spots += int(spots.size());
        for (const Spot& sp : spots) {
            bool sent = false;
            for (const auto& s : st) sent |= sp.call == s.call;
            r.false_calls += !sent;
        }
    }
    return r;
}

void Print(double margin_db, const SweepResult& r) {
    std::printf("threshold %+.0f dB:", margin_db);
    for (int k = 0; k < 4; ++k)
        std::printf(" %s %d/%d", KindName(SignalKind(k)), r.mode[k].spotted, r.mode[k].stations);
    std::printf(", %d spots, %d false\n", r.spots, r.false_calls);
}

// At each mode's threshold + 3 dB: at least 95 % of the stations of every mode
// spotted right, and at most one false call per 100 spots.
TEST(SkimBand, RandomBandsAroundThreshold) {
    const SweepResult plus3 = Sweep(3, 6);
    Print(3, plus3);
    for (int k = 0; k < 4; ++k)
        EXPECT_GE(plus3.mode[k].spotted * 100, plus3.mode[k].stations * 95) << KindName(SignalKind(k));
    EXPECT_LE(plus3.false_calls * 100, std::max(plus3.spots, 1));
    if (std::getenv("MT_SKIM_SWEEP"))
        for (double m : {-3.0, 0.0, 6.0, 9.0, 12.0}) Print(m, Sweep(m, 6));
}

// CW faster than the test bands' 18 WPM is skimmed too, next to slower CW.
TEST(SkimBand, FastAndSlowCw) {
    std::vector<test::TestStation> st = {
        {SignalKind::Cw, 800, -3, "K1ABC", 0.5, ""},
        {SignalKind::Cw, 1500, -3, "DL2XYZ", 1.0, ""},
        {SignalKind::Cw, 2300, -3, "G4KLM", 2.0, ""},
    };
    st[1].wpm = 28;
    st[2].wpm = 36;
    const Score sc = Compare(st, Skim(test::MakeBand(st, 50, 3)));
    EXPECT_EQ(sc.spotted, 3);
    EXPECT_EQ(sc.false_calls, 0);
}

// A measurement, run with MT_SKIM_SWEEP: one CW receiver of the given settings
// started with the band at each CW station's true frequency (or off it), the share
// of calls its text lets the spotter spot. It tells the receiver's settings apart
// from the finder's frequency and start.
TEST(SkimBand, CwReceiverSettings) {
    if (!std::getenv("MT_SKIM_SWEEP")) GTEST_SKIP() << "a measurement: MT_SKIM_SWEEP=1";
    const struct {
        int filter, length, max_speed;
        double off_hz;
        const char* name;
    } settings[] = {
        {3, 0, 4, 0, "70 Hz, 64 taps, 20 WPM"},
        {3, 0, 5, 0, "70 Hz, 64 taps, 40 WPM"},
        {3, 3, 4, 0, "70 Hz, 256 taps, 20 WPM"},
        {3, 3, 5, 0, "70 Hz, 256 taps, 40 WPM"},
        {2, 3, 4, 0, "30 Hz, 256 taps, 20 WPM"},
        {4, 3, 4, 0, "150 Hz, 256 taps, 20 WPM"},
        {3, 0, 5, 15, "70 Hz, 64 taps, 40 WPM, 15 Hz off"},
    };
    for (double margin : {0.0, 3.0, 6.0}) {
        int spotted[std::size(settings)] = {}, stations = 0;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const auto st = test::RandomStations(12, margin, seed, 20);
            const auto band = test::MakeBand(st, 60, seed);
            for (const auto& s : st) {
                if (s.kind != SignalKind::Cw) continue;
                ++stations;
                for (size_t i = 0; i < std::size(settings); ++i) {
                    test::BareChannel rx(ModeCw, CwNew, 0);
                    rx.ch.CwFilter = settings[i].filter;
                    rx.ch.CwFilterLength = settings[i].length;
                    rx.ch.CwMaxRxSpeed = settings[i].max_speed;
                    rx.ch.RxFreq = int(std::lround((s.hz + settings[i].off_hz) * 16));
                    rx.Receive(band);
                    CallSpotter spotter;
                    bool got = false;
                    for (char16_t c : rx.RxText() + u" ") got |= spotter.Feed(c) == s.call;
                    spotted[i] += got;
                }
            }
        }
        for (size_t i = 0; i < std::size(settings); ++i)
            std::printf("threshold %+.0f dB, %s: %d/%d\n", margin, settings[i].name, spotted[i], stations);
    }
}

}  // namespace
}  // namespace mt::skim
namespace mt::skim {
namespace {

// A wideband recording: stations all over 0..24 kHz, near and across the slices'
// edges (every 3.5 kHz), spotted at their band frequency on one thread and on four.
TEST(SkimWideband, StationsAcrossTheSlices) {
    const std::vector<test::TestStation> st = {
        {SignalKind::Bpsk31, 1200, 0, "K1ABC", 0.5, ""},   {SignalKind::Cw, 3480, 3, "JA1QRS", 1.0, ""},
        {SignalKind::Rtty, 7050, 3, "G4KLM", 0.7, ""},     {SignalKind::Bpsk63, 10400, 0, "DL2XYZ", 0.3, ""},
        {SignalKind::Bpsk31, 14000, 0, "VK2AAA", 0.9, ""}, {SignalKind::Rtty, 17600, 3, "ZS6BBB", 0.2, ""},
        {SignalKind::Cw, 21020, 3, "PY2CCC", 0.4, ""},     {SignalKind::Bpsk31, 23200, 0, "LU1DDD", 0.6, ""},
    };
    const std::vector<int16_t> band = test::MakeWideband(st, 40, 5);
    for (int threads : {1, 4}) {
        BandSkimmer sk(kWidebandRate, {}, threads);
        EXPECT_EQ(sk.Slices(), 7);
        std::vector<Spot> spots;
        sk.Feed(band.data(), band.size(), &spots);
        const Score sc = Compare(st, spots);
        EXPECT_EQ(sc.spotted, int(st.size())) << threads << " threads";
        EXPECT_EQ(sc.false_calls, 0);
        EXPECT_EQ(sc.spots, int(st.size()));  // a station in two slices' overlap is spotted once
    }
}

}  // namespace
}  // namespace mt::skim
namespace mt::skim {
namespace {

// An RSID burst names mode and frequency: the receiver runs at once, before the
// finder has looked at the band at all; a burst of a mode the skimmer does not copy starts nothing.
TEST(SkimRsid, BurstStartsItsReceiver) {
    const struct {
        int code;
        bool starts;
        SignalKind kind;
    } cases[] = {{2, true, SignalKind::Bpsk63}, {39, true, SignalKind::Rtty}, {61, false, SignalKind::Cw}};
    for (const auto& c : cases) {
        std::vector<int16_t> burst = test::Burst8000(c.code, 1700 * 16, false, 1.0, 800, 1600);
        SliceSkimmer sk({});
        std::vector<Spot> spots;
        for (size_t i = 0; i < burst.size(); i += 500)
            sk.Feed(burst.data() + i, int(std::min<size_t>(500, burst.size() - i)), &spots);
        const auto r = sk.Receivers();
        ASSERT_EQ(r.size(), c.starts ? 1u : 0u) << c.code;
        if (!c.starts) continue;
        EXPECT_EQ(r[0].kind, c.kind);
        EXPECT_NEAR(r[0].audio_hz, 1700, 6);
    }
}

}  // namespace
}  // namespace mt::skim
namespace mt::skim {
namespace {

// More signals than receivers: the strongest are copied, and a receiver whose
// signal has gone is retired after the silence.
TEST(SkimPool, CapKeepsTheStrongestAndSilenceRetires) {
    const std::vector<test::TestStation> st = {
        {SignalKind::Bpsk31, 600, -2, "K1ABC", 0.5, ""},
        {SignalKind::Bpsk31, 1200, 8, "W2XYZ", 0.5, ""},
        {SignalKind::Bpsk31, 1800, -4, "G4KLM", 0.5, ""},
        {SignalKind::Bpsk31, 2400, 12, "JA1QRS", 0.5, ""},
    };
    const std::vector<int16_t> band = test::MakeBand(st, 80, 7);
    SkimOptions o;
    o.max_receivers = 2;
    SliceSkimmer sk(o);
    std::vector<Spot> spots;
    for (size_t i = 0; i < 16 * 8000; i += 2000) sk.Feed(band.data() + i, 2000, &spots);
    auto r = sk.Receivers();
    ASSERT_EQ(r.size(), 2u);
    std::vector<double> hz = {r[0].audio_hz, r[1].audio_hz};
    std::sort(hz.begin(), hz.end());
    EXPECT_NEAR(hz[0], 1200, 10);
    EXPECT_NEAR(hz[1], 2400, 10);
    std::vector<std::string> calls;
    for (const Spot& s : spots) calls.push_back(s.call);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"JA1QRS", "W2XYZ"}));
    // The stations end after about 25 s; 20 s of silence later the pool is empty.
    for (size_t i = 16 * 8000; i + 2000 <= band.size(); i += 2000) sk.Feed(band.data() + i, 2000, &spots);
    EXPECT_EQ(sk.ActiveReceivers(), 0);
}

}  // namespace
}  // namespace mt::skim
