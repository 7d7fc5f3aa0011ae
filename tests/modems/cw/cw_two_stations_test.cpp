// Two stations in one process, each with a CW channel: the values a station's CW
// channels share (the previous mark, the word-space flag) belong to that station,
// so marks heard by one never enter the other's speed tracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/modes.h"
#include "support/station_fixture.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

std::vector<int16_t> SendAt(int wpm, const std::u16string& text) {
    StationFixture tx;
    tx.Active()->CwTxSpeed = wpm;
    tx.SetMode(tx.Active(), ModeCw);
    return tx.Transmit(text);
}

// A CW receiver set up as an operator would for a 12 to 40 WPM band ("40 WPM").
void SetUpReceiver(StationFixture& rx) {
    rx.Active()->CwMaxRxSpeed = 5;
    rx.SetMode(rx.Active(), ModeCw);
}

std::string Words(const std::u16string& s) {
    std::string out;
    for (char c : Narrow(s)) {
        if (c == ' ' || c == '\n' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST(CwTwoStations, InterleavedReceptionAtDifferentSpeedsStaysApart) {
    const std::u16string slow_text = u"CQ CQ DE K1XYZ K1XYZ K", fast_text = u"QRZ DE DL1ABC DL1ABC K";
    // Band noise in front of and behind each over; the over is well above it.
    const std::vector<int16_t> slow = OverInNoise(SendAt(12, slow_text), 3, 2, 20, 1);
    const std::vector<int16_t> fast = OverInNoise(SendAt(30, fast_text), 3, 2, 20, 2);
    StationFixture a, b;
    SetUpReceiver(a);
    SetUpReceiver(b);
    // One sound buffer to each station in turn: every mark of one arrives between
    // marks of the other.
    constexpr size_t kBlock = 2000;
    for (size_t i = 0; i < std::max(slow.size(), fast.size()); i += kBlock) {
        if (i < slow.size())
            a.HeadlessStation::Receive({slow.begin() + long(i), slow.begin() + long(std::min(i + kBlock, slow.size()))},
                                       {}, false);
        if (i < fast.size())
            b.HeadlessStation::Receive({fast.begin() + long(i), fast.begin() + long(std::min(i + kBlock, fast.size()))},
                                       {}, false);
    }
    a.HeadlessStation::Receive({});
    b.HeadlessStation::Receive({});
    // What a receiver makes of the noise before the over is free; the over itself
    // must come out exactly.
    for (const auto& [got, sent] :
         {std::pair{Words(a.RxText()), Narrow(slow_text)}, std::pair{Words(b.RxText()), Narrow(fast_text)}}) {
        // (with the squelch on, the noise prints nothing at all)
        ASSERT_GE(got.size(), sent.size()) << got;
        EXPECT_EQ(got.substr(got.size() - sent.size()), sent) << got;
        if (got.size() > sent.size()) { EXPECT_EQ(got[got.size() - sent.size() - 1], ' ') << got; }
    }
}

}  // namespace
}  // namespace mt::test
