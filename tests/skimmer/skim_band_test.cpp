// The skimmer on test bands made with the project's own transmitters: calls spotted
// with the right mode and frequency, nothing from noise, silence or a QSO.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "skimmer/call_spotter.h"
#include "skimmer/slice_skimmer.h"
#include "test_band.h"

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

// Many stations at random frequencies and modes, starting at random times, each at
// its mode's threshold + 3 dB: at least 95 % spotted right, at most one false call
// per 100 spots.
TEST(SkimBand, RandomBandsAtThresholdPlus3dB) {
    Score total;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const auto st = test::RandomStations(12, 3, seed, 20);
        const Score sc = Compare(st, Skim(test::MakeBand(st, 60, seed)));
        total.stations += sc.stations, total.spotted += sc.spotted;
        total.spots += sc.spots, total.false_calls += sc.false_calls;
    }
    std::printf("spotted %d of %d, %d spots, %d false\n", total.spotted, total.stations, total.spots,
                total.false_calls);
    EXPECT_GE(total.spotted * 100, total.stations * 95);
    EXPECT_LE(total.false_calls * 100, std::max(total.spots, 1));
}

}  // namespace
}  // namespace mt::skim
namespace mt::skim {
TEST(SkimDebug, Receivers) {
    const auto st = test::RandomStations(12, 3, 1, 20);
    for (auto& s : st) std::printf("station %s %s %.0f at %.1f\n", s.call.c_str(), KindName(s.kind), s.hz, s.start_s);
    auto band = test::MakeBand(st, 60, 1);
    SliceSkimmer sk({});
    std::vector<Spot> spots;
    for (size_t i = 0; i + 2000 <= band.size(); i += 2000) {
        sk.Feed(band.data() + i, 2000, &spots);
        if (i % 80000 == 0)
            for (auto& r : sk.Receivers())
                std::printf("%5.0f %s %.0f %.0f |%s|\n", i / 8000.0, KindName(r.kind), r.audio_hz, r.snr_db, r.text.c_str());
    }
}
}  // namespace mt::skim
