/*
 * Supplies two fixed tables: stations with a mode, an audio frequency and a text to send, and
 * plain mode and submode pairs. Each is filled on the first call and returned by const reference,
 * so callers share one copy that lasts until the program ends.
 */
#include "apps/cli/demo_stations.h"

#include "common/modes.h"

namespace mt::cli {

const std::vector<DemoStation>& DemoStations() {
    static const std::vector<DemoStation> stations = {
        {ModePsk, SubBpsk31, 500, "CQ CQ DE M0ABC M0ABC PSE K"},
        {ModePsk, SubBpsk63, 700, "QRZ? the quick brown fox jumps over the lazy dog"},
        {ModePsk, SubQpsk31, 900, "RIG IS 100W TO A DIPOLE, WX SUNNY 21C"},
        {ModePsk, SubPsk63F, 1100, "name Ann, QTH Lisbon, 73 es gud DX"},
        {ModeCw, 0, 1300, "CQ TEST DE G4XYZ K"},
        {ModeRtty, SubRttyHam45_170, 1550, "RYRYRY CQ DE DL2QQ 599 001"},
        {ModeMfsk16, 0, 1850, "MFSK16 test 1234567890"},
        {ModeThrob, SubThrob2, 2250, "THROB DE F5AB"},
        {ModeOlivia, SubOlivia16_500, 2750, "OLIVIA test de VK2XX"},
        {ModeContestia, SubOlivia8_250, 3300, "CONTESTIA DE JA1ZZ"},
    };
    return stations;
}

const std::vector<BenchEntry>& BenchEntries() {
    // The loops count through the submode constants with both ends included, so they depend on
    // each range being consecutive; a constant inserted inside a range joins the list by itself.
    static const std::vector<BenchEntry> entries = [] {
        std::vector<BenchEntry> e;
        for (int s = SubBpsk31; s <= SubPsk125F; ++s) e.push_back({ModePsk, s});
        for (int s = SubRttyHam45_170; s <= SubRttyDwd50_450; ++s) e.push_back({ModeRtty, s});
        e.push_back({ModeCw, 0});
        e.push_back({ModeFeldhell, 0});
        e.push_back({ModeMfsk16, 0});
        e.push_back({ModeMfsk8, 0});
        for (int s = SubThrob1; s <= SubThrob4; ++s) e.push_back({ModeThrob, s});
        for (int s = SubThrob1; s <= SubThrob2; ++s) e.push_back({ModeThrobx, s});
        // The three modes share the Olivia submode numbers, so each is paired with the same range.
        for (int m : {ModeOlivia, ModeContestia, ModeRttym})
            for (int s = SubOlivia4_250; s <= SubOlivia32_1K; ++s) e.push_back({m, s});
        return e;
    }();
    return entries;
}

}  // namespace mt::cli
