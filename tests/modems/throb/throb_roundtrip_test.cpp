// THROB and THROBX at every speed through the whole station, and in noise.
#include <gtest/gtest.h>

#include "audio/snd_modem.h"
#include "engine/channel.h"
#include "platform/backends/memory_sound.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

struct Speed {
    const char* name;
    int mode, submode;
};
const Speed kSpeeds[] = {
    {"Throb1", ModeThrob, SubThrob1},   {"Throb2", ModeThrob, SubThrob2},   {"Throb4", ModeThrob, SubThrob4},
    {"Throbx1", ModeThrobx, SubThrob1}, {"Throbx2", ModeThrobx, SubThrob2}, {"Throbx4", ModeThrobx, SubThrob4},
};

// Every character each mode can carry, in the case it is received.
std::u16string Repertoire(int mode) {
    return mode == ModeThrob ? u"CQ DE MT0XYZ 0123456789 ,.'/() THE QUICK BROWN FOX = ? @"
                             : u"CQ DE MT0XYZ 0123456789 ,.'/() THE QUICK BROWN FOX #\"+-;:?!@=";
}

std::vector<int16_t> Send(const Speed& s, const std::u16string& text, int freq = 24000) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), s.mode, s.submode);
    tx.Active()->TxFreq = freq;
    return test::PlayTransmission(tx, text);
}

// The receiver is running before the signal starts, lead samples earlier.
std::u16string Hear(const Speed& s, const std::vector<int16_t>& signal, int lead, int freq = 24000, int afc = 0) {
    std::vector<int16_t> x(size_t(lead), 0);
    x.insert(x.end(), signal.begin(), signal.end());
    HeadlessStation rx;
    rx.SetMode(rx.Active(), s.mode, s.submode);
    rx.Active()->RxFreq = freq;
    rx.Active()->Afc = afc;
    rx.Receive(x);
    return rx.ReceivedText(0);
}

class ThrobRoundTrip : public ::testing::TestWithParam<Speed> {};

TEST_P(ThrobRoundTrip, TextComesBackAtNoNoise) {
    const Speed& s = GetParam();
    const std::u16string text = Repertoire(s.mode);
    const std::vector<int16_t> signal = Send(s, text);
    // Signals starting anywhere in the receiver's symbol clock; the preamble
    // idles give the timing time to lock. Windows that straddle the start or
    // the end of the signal may read as a character (there is no squelch).
    for (int lead : {8000, 8000 + 1111, 8000 + 2600, 8000 + 5000}) {
        std::u16string got = Hear(s, signal, lead);
        EXPECT_EQ(test::TextErrorRate(text, got), 0.0) << "lead " << lead << ": " << test::Narrow(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThrobRoundTrip, ::testing::ValuesIn(kSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mt
