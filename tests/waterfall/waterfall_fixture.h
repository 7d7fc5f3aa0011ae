// A small station of bare channels for the waterfall's tests, and generated audio.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/station.h"
#include "waterfall/waterfall_display.h"

namespace mt::test {

// Channels without modems or windows: only their frequencies and marks matter.
struct MarkStation {
    Station st;
    Channel ch[kMaxChannels];

    // Puts channel i in the table at `rx` (1/16 Hz); the first one becomes active.
    Channel* Add(int i, int rx) {
        ch[i].Index = i;
        ch[i].RxFreq = ch[i].TxFreq = rx;
        st.Channels[i] = &ch[i];
        if (st.Active < 0) st.Active = i;
        return &ch[i];
    }
};

// A cosine of `amplitude` at `hz`, samples at 8000/s.
inline std::vector<int16_t> Tone(double hz, double amplitude, int count, int start = 0) {
    std::vector<int16_t> x(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t)
        x[size_t(t)] = int16_t(std::lround(amplitude * std::cos(2 * M_PI * hz * (t + start) / 8000.0)));
    return x;
}

// The bin with the brightest colour of a stored line.
inline int BrightestBin(const WaterfallDisplay& d, int age = 0) {
    const uint8_t* line = d.HistoryLine(age);
    return line ? int(std::max_element(line, line + d.Bins()) - line) : -1;
}

}  // namespace mt::test
