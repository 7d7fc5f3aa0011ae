// RSID bursts for the detector tests, made by the transmitter's own symbol generator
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

// How far an identified centre may lie from the sent one, in 1/16 Hz: one detector bin
// (11025/2048 Hz = 86.1), the drift of the 10.75 Hz tone grid against the two-bin
// search grid over 15 tones (4) and the truncation of the centre (1).
inline constexpr int kOneBin = 91;

}  // namespace mt::test
