// Whole-station tools for the multi-tone modems and RSID: an over sent by a fresh
// station, and a receiving station set up as an operator would have it (squelch,
// AFC, reverse). The band noise around an over is testkit/rx_situations.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::test {

// Transmits text (and the end mark) on a fresh station in mode and submode at freq
// (1/16 Hz), optionally with an RSID burst in front; returns the played samples.
std::vector<int16_t> SendOver(int mode, int submode, const std::u16string& text, int freq = 24000, bool rsid = false);

struct RxSetup {
    int mode = 0, submode = 0;
    int freq = 24000;  // 1/16 Hz
    int squelch = -1;  // level in percent; -1: squelch off
    int afc = 0;
    int reverse = 0;
    bool flush = true;  // twelve seconds of silence after the samples, as the CLI does
};

// Receives the samples on a fresh station set up so; returns the received text.
// With final_freq, the channel's RxFreq after the last sample.
std::u16string ReceiveWith(const RxSetup& setup, const std::vector<int16_t>& samples, int* final_freq = nullptr);

}  // namespace mt::test
