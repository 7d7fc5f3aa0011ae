// A whole station in memory for tests: the headless station (channel table with
// channel 0, in-memory windows and sound device, the real audio engine, receive
// dispatch and transmit driver), with the two calls most tests need in their
// shortest form.
#pragma once
#include <gtest/gtest.h>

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

// Runs a whole transmission of text (and the end mark) on any headless station and
// returns every sample the sound card played from the Send command on; a
// transmission that does not end by itself is a test failure.
inline std::vector<int16_t> PlayTransmission(HeadlessStation& hs, const std::u16string& text,
                                             double max_seconds = 600) {
    std::vector<int16_t> played;
    EXPECT_TRUE(hs.Transmit(text, &played, max_seconds)) << "the transmission did not end by itself";
    return played;
}

}  // namespace mt::test
