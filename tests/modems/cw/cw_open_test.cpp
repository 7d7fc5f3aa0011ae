// A CW channel opened, switched to CW or retuned just before an over: the
// over's first letter prints, with band noise around it, squelch off and at 50.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/cw/cw.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

const std::u16string kOver = u"WEATHER THE CQ DE K1XYZ";
constexpr int kOverHz = 800;

// The over from its first key-down on (the transmitter's dot of silence before
// it taken off, so that the channel opens exactly so long before the mark).
std::vector<int16_t> KeyedAt(int wpm) {
    test::BareChannel tx(ModeCw, CwNew);
    tx.ch.CwTxSpeed = wpm;
    tx.ch.TxFreq = tx.ch.RxFreq = kOverHz * 16;
    tx.ch.ReconfigureModem();
    std::vector<int16_t> s = tx.Transmit(kOver);
    size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    return std::vector<int16_t>(s.begin() + long(first), s.end());
}

TEST(CwOpen, FirstLetterPrintsWhenOpenedOrRetunedJustBeforeAnOver) {
    struct Speed {
        int wpm, max_speed;  // max_speed: 4 is "20 WPM" (the default), 5 "40 WPM"
    } speeds[] = {{20, 4}, {20, 5}, {30, 5}, {40, 5}};
    constexpr double kListenedS = 3;  // a retuned channel heard noise elsewhere this long
    uint32_t seed = 0;
    for (const Speed& sp : speeds) {
        const std::vector<int16_t> over = KeyedAt(sp.wpm);
        for (bool retuned : {false, true})
            for (bool squelch : {false, true})
                for (int ms : {0, 16, 32, 48, 64}) {
                    const double before = ms / 1000.0 + (retuned ? kListenedS : 0);
                    const std::vector<int16_t> band = test::OverInNoise(over, before, 2, 10, ++seed);
                    test::BareChannel rx(ModeCw, CwNew);
                    rx.ch.RxFreq = (retuned ? 600 : kOverHz) * 16;
                    rx.ch.SquelchOn = squelch;
                    rx.ch.CwMaxRxSpeed = sp.max_speed;
                    rx.ch.ReconfigureModem();
                    const size_t listened = retuned ? size_t(kListenedS * test::kRate) : 0;
                    rx.Receive(std::vector<int16_t>(band.begin(), band.begin() + long(listened)));
                    rx.ch.RxFreq = kOverHz * 16;
                    rx.Receive(std::vector<int16_t>(band.begin() + long(listened), band.end()));
                    const std::string got = test::Narrow(test::Trimmed(rx.RxText()));
                    const std::string want = test::Narrow(kOver);
                    // With the squelch off the noise around the over may print; the
                    // over stands as words of its own.
                    const std::string spaced = " " + got + " ";
                    const bool ok = squelch ? got == want : spaced.find(" " + want + " ") != std::string::npos;
                    EXPECT_TRUE(ok) << sp.wpm << " WPM, max position " << sp.max_speed
                                    << (retuned ? ", retuned " : ", opened ") << ms << " ms before, squelch " << squelch
                                    << ": " << got;
                }
    }
}

}  // namespace
}  // namespace mt
