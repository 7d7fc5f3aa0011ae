// RSID bursts for the detector's tests and measurements, made by the transmitter's own symbol generator
// at 8000 samples/s and brought to 11025 by the station's RSID converter.
#pragma once
#include <cstdint>
#include <vector>

namespace mt::test {

// The 15 symbols of `symbols` around tx_freq (1/16 Hz), mirrored when reverse, at
// half scale times `gain`, with `lead` samples of silence before and `tail` after.
std::vector<int16_t> Burst8000(const uint8_t* symbols, int tx_freq, bool reverse, double gain = 1.0, int lead = 0,
                               int tail = 8000);
std::vector<int16_t> Burst8000(int code, int tx_freq, bool reverse = false, double gain = 1.0, int lead = 0,
                               int tail = 8000);
// 8000 -> 11025 through a fresh converter, as the receive dispatch does at 8000/s.
std::vector<int16_t> To11025(const std::vector<int16_t>& in);

// How far an identified carrier may lie from the sent one, in 1/16 Hz: one detector bin
// (11025/2048 Hz = 86.1), the drift of the 10.75 Hz tone grid against the two-bin
// search grid over 15 tones (4) and the truncation of the carrier (1).
inline constexpr int kOneBin = 91;

// Detection in noise: `trials` bursts of `code` at random frequencies (400..2600 Hz)
// and starts, 1000 peak amplitude, in seeded white noise at snr_db (burst power
// over noise power in 2500 Hz), searched over the whole band at 11025/s.
struct RsidOutcome {
    int right = 0;  // bursts identified as their own code
    int wrong = 0;  // identifications of another code
    int trials = 0;
};
RsidOutcome RsidTrials(int code, double snr_db, int trials, uint32_t seed);

// Frequency accuracy in noise: `bursts` bursts, cycling through eight codes (BPSK31,
// BPSK63, QPSK31, MFSK16, THROB 2 tps, THROBX 1 tps, OLIVIA 16-500, CONTESTIA 8-250),
// each at a random carrier of 400..2600 Hz on any sixteenth of a hertz, with a second of
// noise before and after, at snr_db as RsidTrials. Per burst the carrier error in 1/16
// Hz of its identification, or -1 when it was not identified as its own code.
std::vector<int> RsidCarrierErrors(double snr_db, int bursts, uint32_t seed);

}  // namespace mt::test
