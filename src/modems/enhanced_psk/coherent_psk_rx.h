// A coherent receiver for BPSK31/63/125 and QPSK31 beside the standard one.
//
// Mixer (double-precision phasor) -> triangle decimator to 16 slots a symbol ->
// filter matched to the transmitter's raised-cosine crossfade (a Hann pulse two
// symbols long) -> symbol timing from the slot energies -> an equaliser for the
// pulses' overlap with their neighbours -> a decision-directed phase-locked loop
// with frequency aid. BPSK bits are the sign changes of the coherent decisions;
// QPSK31 symbols go to the soft-decision Viterbi decoder as bit likelihoods from
// the coherent pair of symbols, weighted by the measured signal and noise.
// Floating point throughout, and deterministic for a given input.
#pragma once
#include <complex>
#include <cstdint>

#include "modems/enhanced_psk/mix_decimator.h"
#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

class CoherentPskRx : public Receiver {
  public:
    // symbol_len: samples a symbol at 8000/s (256, 128, 64); qpsk: QPSK31 coding.
    // Reads link.settings, delivers to link.rx.
    CoherentPskRx(const ModemLink& link, int symbol_len, bool qpsk);
    bool Valid() const { return !qpsk_ || (decoder_ && shadow_); }
    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;

  private:
    using cd = std::complex<double>;
    using cf = std::complex<float>;
    static constexpr int kSlots = 16;         // slots a symbol after the decimator
    static constexpr int kTaps = 2 * kSlots;  // matched filter: two symbols
    static constexpr int kEqTaps = 5;         // overlap equaliser, symbol spaced
    static constexpr int kHistory = 256;      // symbols of carrier-detect history (power of two)
    static constexpr int kShadowDelay = 24;   // symbols: more than the carrier run that ends an over

    void Slot(cf s);
    void Symbol(cf y);
    void Detect(cf w);
    void Squelch(int n);
    void Afc();
    void QpskBits(const double metric[4]);
    void BitOut(int bit, uint32_t symbol, bool gated = true);
    void Flush(uint32_t carrier_start);
    void Tune();

    ChannelSettings* const set_;
    CharSink* const rx_;
    const int L_;
    const bool qpsk_;
    const int M_;          // 2 for BPSK, 4 for QPSK: the power that removes the modulation
    const int bandwidth_;  // 1/16 Hz, the signal's: AFC keeps all of it in the passband
    MixDecimator mixer_;   // to 16 slots a symbol
    float h_[kTaps];
    double eq_[kEqTaps];
    DecoderOwner decoder_;
    DecoderOwner shadow_;  // QPSK31: the same code, kShadowDelay symbols behind (Flush)

    // Everything a reset clears.
    struct State {
        int tuned_freq = -1;    // RxFreq the mixer was tuned to
        double tuned_nu = 0;    // and the loop's offset
        int last_rx_freq = -1;  // RxFreq as this receiver left it
        // Matched filter input and output rings, at the slot rate.
        cf slots[2 * kTaps] = {};
        int slot_pos = 0;
        cf mf[64] = {};
        int64_t slot_count = 0;
        // The energy's centre: this symbol's slot-to-slot turns, and their smoothed sum.
        cf prev_y{};
        cd turn{}, centre{};
        // Symbol timing.
        float energy[kSlots] = {};
        double next_emit = kSlots + 0.0;
        // Equaliser input, newest last.
        cf eq_in[kEqTaps] = {};
        int eq_fill = 0;
        // Carrier: the loop's phase (rad) and frequency offset (rad per symbol).
        double theta = 0, nu = 0;
        cf prev_w{};
        double prev_metric[4] = {};
        // Signal amplitude and noise power after the loop.
        double amp = 0, noise = 1;
        // Differential quality vector (unit phasors of the M-th power of the phase step).
        cd quality{}, quick{};  // smoothed over 32 (QPSK 64) and 8 symbols
        // The same of the coherent decisions' phase, and whether the loop is locked.
        cd coherence{}, quick_coherence{};
        bool locked = false;
        bool dcd = false;
        int unchanged = 0;            // symbols in a row without a phase change
        int reversals = 0;            // and with a reversal
        uint32_t preamble_start = 0;  // where the last run of reversals began
        bool seen_preamble = false;
        uint32_t symbol = 0;
        uint8_t open_hist[kHistory] = {};
        // BPSK: decisions wait a look-back so that the squelch's opening can reach them.
        uint8_t bit_delay[kHistory] = {};
        int prev_sign = 1;
        // QPSK31: the shadow decoder's input ring, and the symbol after the last one the
        // main decoder released.
        uint8_t shadow_in[kShadowDelay][2] = {};
        uint32_t released_to = 0;
        // Varicode.
        uint32_t rx_bits = 0;
        int word_sync = 1;
    };
    State s_;
};

}  // namespace mt
