// A receiver for MFSK16 and MFSK8 beside the standard one.
//
// Mixer (double-precision phasor) to the middle of the tone band -> triangle
// decimator by 8 -> a sliding DFT on every tone (its energy at every decimated
// sample) -> symbol timing at the peak of the smoothed strongest-tone energy ->
// per symbol, each tone's log-likelihood from its energy against the signal
// energy and the noise floor (Rice against Rayleigh) -> bit likelihoods through
// the Gray map -> de-interleaver -> the two soft-decision Viterbi decoders of the
// mode -> MFSK varicode. AFC from the phase advance of repeated tones. Floating
// point, deterministic for a given input.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include "modems/enhanced_psk/mix_decimator.h"
#include "modems/mfsk/mfsk_interleaver.h"
#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

struct MfskSubmode;

class NoncoherentMfskRx : public Receiver {
  public:
    // Reads link.settings, delivers to link.rx.
    NoncoherentMfskRx(const ModemLink& link, const MfskSubmode* sub);
    bool Valid() const { return decoder_[0] && decoder_[1]; }
    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;

  private:
    using cd = std::complex<double>;
    static constexpr int kDecimation = 8;
    static constexpr int kHistory = 256;  // symbols of squelch history (power of two)

    void Sample(cd y);
    void Symbol();
    void Feed(int soft);
    void Take(int which, int bit, int step_metric);
    void Afc(int tone);
    void Tune();

    ChannelSettings* const set_;
    CharSink* const rx_;
    const MfskSubmode* sub_;
    const int L_, S_, T_, N_;
    std::vector<cd> tone_step_;  // e^{-j w_k} per decimated sample, for T + 2 bins
    DecoderOwner decoder_[2];
    MixDecimator mixer_;  // to the middle of the tone band, by kDecimation

    struct State {
        int tuned_freq = -1;
        double tuned_nu = 0;
        int last_rx_freq = -1;
        double nu = 0;               // Hz: the tone band's offset from RxFreq that AFC has found
        int64_t n = 0;               // decimated samples
        std::vector<cd> tone_ph;     // per tone: e^{-j w_k n}
        std::vector<cd> products;    // per tone, N products y[m] e^{-j w_k m}
        std::vector<cd> sums;        // per tone: the last N products summed
        std::vector<float> profile;  // strongest-tone energy by sample phase
        int64_t next_emit = 0;
        std::vector<cd> prev_sums;  // at the previous symbol
        int prev_tone = -1;
        double noise = 0, signal = 0;  // energy per tone bin of noise, and of the signal
        double share = 0;              // the strongest tone's share of all energy, smoothed
        int quality = 0;               // 0..100 on the squelch scale
        int guard_wins[2] = {};        // below, above
        uint32_t symbols = 0;
        uint8_t quality_hist[kHistory] = {};
        MfskInterleaver il;
        int soft_prev = 128, toggle = 0;
        int32_t acc[2] = {};
        uint32_t reg = 0;
        int word_sync = 1;
    };
    State s_;
};

}  // namespace mt
