// MFSK in white noise (SNR in 2500 Hz): the sensitivity it must reach, and a sweep
// for the performance figures (disabled; run with --gtest_also_run_disabled_tests).
// On both receivers.
#include <gtest/gtest.h>

#include "engine/channel.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/mfsk/mfsk_test_tools.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

std::vector<int16_t> Signal(int mode, const std::u16string& text, int freq = 24000) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), mode);
    tx.Active()->TxFreq = freq;
    return test::PlayTransmission(tx, text);
}

double ErrorRateAt(ReceiverKind kind, int mode, const std::vector<int16_t>& clean, const std::u16string& text,
                   double snr, uint32_t seed, int rx_freq = 24000, int afc = 0, Channel** out_channel = nullptr) {
    // A second of noise before and after the signal. The signal comes in at an
    // eighth of its transmitted level, so that the noise is not clipped at 16 bits.
    std::vector<int16_t> x(8000, 0);
    for (int16_t v : clean) x.push_back(int16_t(v / 8));
    const size_t end = x.size();
    x.resize(x.size() + 8000, 0);
    test::AddNoise(x, snr, seed, end - clean.size(), end);
    HeadlessStation rx;
    rx.SetMode(rx.Active(), mode);
    ChannelSelectReceiver(rx.Active(), kind);  // the standard one is there already
    EXPECT_EQ(rx.Active()->enhanced != nullptr, kind == ReceiverKind::Enhanced) << "mode " << mode;
    rx.Active()->RxFreq = rx_freq;
    rx.Active()->Afc = afc;
    rx.Receive(x);
    if (out_channel) *out_channel = rx.Active();
    return test::TextErrorRate(text, rx.ReceivedText(0));
}

// MFSK16 and MFSK8 copy with at most 2 % character errors at -11 dB SNR, MFSK8
// also off the 1/16 Hz grid of its tones and with AFC on.
class MfskNoise : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<test::KnownFailure> kKnown = {};

TEST_P(MfskNoise, CopiesAtMinus11dB) {
    test::KnownFailures known(GetParam(), kKnown);
    struct Case {
        int mode, freq, afc;
    };
    const std::u16string text = test::QsoText();
    for (const Case& c : {Case{ModeMfsk16, 24000, 0}, Case{ModeMfsk8, 24000, 0}, Case{ModeMfsk8, 27613, 1}}) {
        const std::vector<int16_t> clean = Signal(c.mode, text, c.freq);
        for (uint32_t seed : {1u, 2u}) {
            const double errors = ErrorRateAt(GetParam(), c.mode, clean, text, -11.0, seed, c.freq, c.afc);
            known.Check(std::string(test::NameOf(GetParam())) + (c.mode == ModeMfsk8 ? " MFSK8" : " MFSK16") + " at " +
                            std::to_string(c.freq) + ", seed " + std::to_string(seed),
                        errors <= 0.02, std::to_string(errors) + " character errors");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, MfskNoise, test::BothReceivers(), test::ReceiverName);

}  // namespace
}  // namespace mt
