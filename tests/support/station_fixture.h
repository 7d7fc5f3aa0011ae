// A whole station in memory for tests: the headless station (channel table with
// channel 0, in-memory windows and sound device, the real audio engine, receive
// dispatch and transmit driver), with the two calls most tests need in their
// shortest form.
#pragma once
#include <string>
#include <vector>

#include "headless/headless_station.h"

namespace mt::test {

class StationFixture : public HeadlessStation {
public:
    using HeadlessStation::HeadlessStation;

    // Puts text followed by the end mark into the active channel's transmit pane,
    // gives Send and runs the engine until the transmission has fully played.
    // Returns every sample the sound card played (8000 samples/s).
    std::vector<int16_t> Transmit(const std::u16string& text, int max_seconds = 1200) {
        std::vector<int16_t> played;
        HeadlessStation::Transmit(text, &played, max_seconds);
        return played;
    }
    // Feeds samples through the sound input (2000-sample buffers) and the receive
    // dispatch; returns the receive pane text of channel n.
    std::u16string Receive(const std::vector<int16_t>& samples, int n = 0) {
        HeadlessStation::Receive(samples);
        return RxText(n);
    }
};

}  // namespace mt::test
