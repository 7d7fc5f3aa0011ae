// The stations of the demo and the mode list of the benchmark.
#pragma once
#include <vector>

namespace mt::cli {

struct DemoStation {
    int mode, submode, freq_hz;
    const char* text;
};

// Stations in one passband, one per mode family, at frequencies that do not overlap.
const std::vector<DemoStation>& DemoStations();

struct BenchEntry {
    int mode, submode;
};
// Every receiver and transmitter the station has.
const std::vector<BenchEntry>& BenchEntries();

}  // namespace mt::cli
