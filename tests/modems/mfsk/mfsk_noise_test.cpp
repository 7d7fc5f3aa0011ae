// MFSK in white noise (SNR in 2500 Hz): the sensitivity it must reach, and a sweep
// for the performance figures (disabled; run with --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include "engine/channel.h"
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

double ErrorRateAt(int mode, const std::vector<int16_t>& clean, const std::u16string& text, double snr, uint32_t seed,
                   int rx_freq = 24000, int afc = 0, Channel** out_channel = nullptr) {
    // A second of noise before and after the signal. The signal comes in at an
    // eighth of its transmitted level, so that the noise is not clipped at 16 bits.
    std::vector<int16_t> x(8000, 0);
    for (int16_t v : clean) x.push_back(int16_t(v / 8));
    const size_t end = x.size();
    x.resize(x.size() + 8000, 0);
    test::AddNoise(x, snr, seed, end - clean.size(), end);
    HeadlessStation rx;
    rx.SetMode(rx.Active(), mode);
    rx.Active()->RxFreq = rx_freq;
    rx.Active()->Afc = afc;
    rx.Receive(x);
    if (out_channel) *out_channel = rx.Active();
    return test::TextErrorRate(text, rx.ReceivedText(0));
}

// MFSK16 and MFSK8 copy with at most 2 % character errors at -11 dB SNR, MFSK8
// also off the 1/16 Hz grid of its tones and with AFC on.
TEST(MfskNoise, CopiesAtMinus11dB) {
    struct Case {
        int mode, freq, afc;
    };
    const std::u16string text = test::QsoText();
    for (const Case& c : {Case{ModeMfsk16, 24000, 0}, Case{ModeMfsk8, 24000, 0}, Case{ModeMfsk8, 27613, 1}}) {
        const std::vector<int16_t> clean = Signal(c.mode, text, c.freq);
        for (uint32_t seed : {1u, 2u})
            EXPECT_LE(ErrorRateAt(c.mode, clean, text, -11.0, seed, c.freq, c.afc), 0.02)
                << "mode " << c.mode << " at " << c.freq / 16.0 << " Hz, seed " << seed;
    }
}

}  // namespace
}  // namespace mt
