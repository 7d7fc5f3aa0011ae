// PskModem: the state of one channel's PSK modem, shared by its receiver and
// transmitter, and its receive and transmit operations.
#pragma once
#include <cstdint>

#include "modems/modem.h"
#include "modems/modem_parts.h"
#include "modems/psk/psk_submodes.h"

namespace mt {

inline constexpr int kPskMaxSymbolLen = 256;
inline constexpr int kPskSyncSlots = 16;  // symbol-clock slots per symbol
inline constexpr int kPskFilterTaps = 64;
inline constexpr int kPskDcdHistory = 256;                                  // symbols, a power of two
inline constexpr int kPskMaxDecimation = kPskMaxSymbolLen / kPskSyncSlots;  // filter1: L / 16

struct PskModem final : Modem {
    explicit PskModem(const ModemLink& l) : link(l) {}
    // Builds the filters and coders of submode sm and sets the bandwidth; false when
    // something could not be built.
    bool Build(const PskSubmode* sm);

    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;

    ModemLink link;  // the channel's settings, its receive sink and its transmit text
    const PskSubmode* submode = nullptr;
    int symbol_len = 0;              // L, samples at 8000/s
    bool qpsk = false, fec = false;  // QPSK31; PSK63F/PSK125F
    uint32_t phase = 0;              // oscillator phase (2^32 per turn), receiver and transmitter
    // Receiver: previous symbol vector. Transmitter: previous vector (components -1, 0, 1);
    // with an ATS3 transceiver prev_i holds the transmitted phase state 0..3.
    int32_t prev_i = 0, prev_q = 0;
    uint32_t rx_bits = 0;  // receive bit shift register
    int word_sync = 1;     // 0 after squelched bits, until the next word boundary; below 0: more of them
    FirOwner filter1;      // fixed T1 or designed low-pass, decimation L/16
    FirOwner filter2;      // fixed T2, decimation 1
    EncoderOwner encoder;
    DecoderOwner decoder_a;
    DecoderOwner decoder_b;                   // F submodes only
    uint8_t soft_pair[2] = {};                // previous and current soft bit (F)
    bool pair_toggle = false;                 // F: decoder_a takes the pair
    int32_t metric_a = 0, metric_b = 0;       // F: smoothed path gain of each decoder
    uint32_t bit_clock = 0;                   // 16 slots of 2^20 per symbol, 24 bits used
    int32_t slot_step = 0;                    // clock advance per filter output: 2^24 * decimation / L
    int32_t sync_buf[kPskSyncSlots] = {};     // magnitudes by clock slot
    int32_t sync_early = 0, sync_late = 0;    // sums of sync_buf[0..7] and [8..15]
    uint32_t dcd_reg = 0;                     // last 16 symbol decisions, 2 bits each
    bool dcd = false;                         // carrier detected
    int32_t quality_re = 0, quality_im = 0;   // smoothed quality vector, Q15
    int32_t shape[kPskMaxSymbolLen] = {};     // Q15 raised-cosine fall 32767 -> ~0 over L
    int preamble_left = 0, preamble_len = 0;  // preamble_len = 8192 / L symbols
    // Coded submodes: the carrier detect of the last kPskDcdHistory symbols, by
    // symbol count, for the bits their decoders release a traceback later.
    uint8_t dcd_hist[kPskDcdHistory] = {};
    uint32_t symbol_count = 0;
    // Where the energy in the passband lies, the AFC's guide beyond the reach of the
    // phase detector (which folds an error of a quarter symbol rate, an eighth in
    // QPSK31, onto its neighbour): the rotation between successive clock slots,
    // summed over a symbol and smoothed over about eight.
    int32_t slot_prev_i = 0, slot_prev_q = 0;
    int64_t rot_re = 0, rot_im = 0;            // this symbol's sum of z[n] * conj(z[n-1])
    int64_t centroid_re = 0, centroid_im = 0;  // smoothed
    int centroid_offset = 0;                   // 1/16 Hz: the energy's centre above RxFreq
    int centre_spread = 0;                     // 1/16 Hz times 16: each symbol's centre from centroid_offset, smoothed
    int pulling = 0;      // AFC pulls in on the centroid, then waits for the detector: nothing prints
    int far_symbols = 0;  // symbols in a row with the centroid far off
    bool pull_in = true;  // PskSetAfcPullIn
};

// Receiver pieces, exposed for the tests: one decimated baseband slot (I, Q) through
// the symbol clock, and one symbol through detection, squelch, AFC and decoding.
void PskRxSlot(PskModem* m, int32_t i, int32_t q);
void PskRxSymbol(PskModem* m, int32_t i, int32_t q);
// The AFC's guide: each slot's rotation from the previous one; at the end of a
// symbol (before PskRxSymbol) the smoothed centre of the energy and the pull-in.
void PskRxEnergyCentre(PskModem* m, int32_t i, int32_t q, bool symbol_end);

// Channel settings as the receiver uses them: a value outside its range (from a
// settings file, say) is taken as the nearest valid one rather than overflowing.
int PskSyncSpeed(const ChannelSettings* s);     // 0 fast, 1 normal, 2 slow
int PskSquelchLevel(const ChannelSettings* s);  // percent 0..100
// Whether AFC pulls a channel in from beyond the phase detector's reach and holds
// it against walking away (the default); off, AFC follows the phase detector alone,
// which can lock on a signal half a symbol rate away, on its neighbour's fold.
void PskSetAfcPullIn(PskModem* m, bool on);
// A channel frequency (1/16 Hz) brought inside the passband: the whole signal of
// this bandwidth between 0 and 4000 Hz. AFC never moves a channel out of it.
inline constexpr int kPskPassbandTop = 4000 * 16;
int PskKeepInPassband(int freq, int bandwidth);

// Fixed receive filter tables (64 single-precision taps each).
const float* PskTableT1();
const float* PskTableT2();

}  // namespace mt
