// Test bands for the skimmer: stations at given frequencies, each sending its text
// with the project's own transmitters, summed at given SNRs (each station's power
// over the noise in 2500 Hz) in seeded noise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skimmer/signal_finder.h"

namespace mt::test {

struct TestStation {
    skim::SignalKind kind;
    double hz;
    double snr_db;
    std::string call;
    double start_s = 0;  // when the station starts sending
    std::string text;    // "" sends the standard CQ: CQ CQ CQ DE <call> <call> <call> PSE K
    int wpm = 18;        // CW speed
};

std::string CqText(const std::string& call);

// The band at 8000 samples/s, seconds long at least (longer if a station needs it).
std::vector<int16_t> MakeBand(const std::vector<TestStation>& stations, double seconds, uint32_t seed);

// The same at 48000 samples/s: each station's hz is its place in 0..24000 Hz.
std::vector<int16_t> MakeWideband(const std::vector<TestStation>& stations, double seconds, uint32_t seed);

// Stations at random frequencies (100 Hz steps 300..3700 Hz, or anywhere with
// overlap allowed), random modes and calls; each at its mode's threshold + margin_db.
std::vector<TestStation> RandomStations(int count, double margin_db, uint32_t seed, double spread_s);

// The mode's threshold (2 % character errors, SNR in 2500 Hz) of its receiver.
double ThresholdDb(skim::SignalKind k);

}  // namespace mt::test
