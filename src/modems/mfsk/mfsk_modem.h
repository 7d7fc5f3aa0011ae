// The MFSK modem and its pieces, shared by the receiver, the transmitter and the
// tests. Reached from outside only through the Modem interface.
#pragma once
#include <cstdint>
#include <memory>

#include "dsp/mfsk_varicode.h"
#include "modems/mfsk/mfsk_interleaver.h"
#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

// One row per mode; everything else is derived from these.
struct MfskSubmode {
    int mode;        // channel Mode value
    int symbol_len;  // samples at 8000/s
    int bits;        // S, bits per symbol; T = 2^S tones
    // Signed first correlation bin: tone i lies on bin (base_bin + i) and the
    // receive oscillator runs at F0 - base_bin * spacing.
    int base_bin;
    int tone_offset;  // 1/16 Hz from tone 0 up to the channel frequency
    int depth;        // interleaver matrices
    // Squelch scale: the smoothed strongest-tone share (Q16) of noise alone (0 on the
    // scale) and of the weakest signal still printed cleanly (50); and the delay, in
    // symbols, from a symbol to the release of the bits decoded from it.
    int share_noise, share_at_50;
    int squelch_lag;
    // Whether the bits of code groups that straddle the start of a signal are dropped
    // (see group_lag).
    bool drop_straddling;
};
const MfskSubmode* mfsk_submode(int mode);  // nullptr for a mode that is not MFSK

inline constexpr int kMfskDecimation = 16;
inline constexpr int kMfskFilterTaps = 127;
inline constexpr int kMfskMaxTones = 32;
inline constexpr int kMfskMaxN = 64;  // decimated samples per symbol
inline constexpr int kMfskMaxRing = 3 * kMfskMaxN;
inline constexpr int kMfskTxQueue = 64;          // coded symbols waiting to be sent
inline constexpr int kMfskQualityHistory = 128;  // symbols, a power of two
inline constexpr int kMfskTraceback = 45;        // decoded bits
enum { kMfskDecA = 0, kMfskDecB = 1 };

inline constexpr int kMfskEot = 4;         // the end-of-transmission character
inline constexpr int kMfskTailBits = 108;  // the flush after an over's closing CR

class MfskModem final : public Modem {
  public:
    // The parameters of the submode; the filters, codes and tables are built by
    // mfsk_modem_create.
    MfskModem(const ModemLink& link, const MfskSubmode* sub);

    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;

    // The channel's settings, the receive sink and the transmit text.
    ModemLink link;

    // Submode parameters.
    const MfskSubmode* sub = nullptr;
    int mode = 0;
    int symbol_len = 0;  // samples at 8000/s
    int bits = 0;        // S
    int tones = 0;       // T
    int base_bin = 0;
    int spacing = 0;   // 1/16 Hz (128000 / symbol_len)
    int n = 0;         // decimated samples per symbol (symbol_len / 16)
    int ring_len = 0;  // 3N
    // Symbols from the first received symbol of a code group to the release of the
    // bits decoded from it: the de-interleaver's delay and the decoder's traceback.
    // 0: straddling groups are decoded as any other.
    int group_lag = 0;

    uint32_t phase = 0;  // 2^32 per turn, shared by the receive mixer and the transmit oscillator

    FirOwner filter;      // 127-tap complex lowpass, decimation 16
    DecoderOwner dec[2];  // A and B
    EncoderOwner enc;
    MfskInterleaver tx_il;  // forward
    MfskInterleaver rx_il;  // reverse

    // Receive ring of 3N complex baseband samples, kept twice in a row
    // (positions p and p + 3N hold the same sample) so that every window of N
    // samples is contiguous.
    int32_t ring_re[2 * kMfskMaxRing] = {};
    int32_t ring_im[2 * kMfskMaxRing] = {};
    int wpos = 0;         // write position 0..3N-1
    int sym_counter = 0;  // input samples until the symbol ends

    // Correlation table: row per tone, N complex entries (Q15-scaled unit phasors).
    int32_t corr_re[kMfskMaxTones][kMfskMaxN] = {};
    int32_t corr_im[kMfskMaxTones][kMfskMaxN] = {};
    int32_t x_re[kMfskMaxTones] = {};  // last correlation, one value per tone
    int32_t x_im[kMfskMaxTones] = {};
    // Guard bins just below tone 0 and just above tone T-1 (rows 0 and 1): a signal
    // whose tones land there sits a whole tone spacing (or more) off the channel,
    // where the phase of a repeated tone cannot tell it from a signal on the grid.
    int32_t guard_re[2][kMfskMaxN] = {};
    int32_t guard_im[2][kMfskMaxN] = {};
    // How often a guard bin has been stronger than every tone of a good symbol,
    // lately (Q4, leaky: one win adds 16, every symbol takes a sixteenth away).
    int guard_wins[2] = {};
    // true: the classic AFC (a sixty-fourth of the error per repeated tone, a dead band
    // of about 2 Hz, no guard bins) instead of the one that follows drift and pulls in
    // from a whole spacing or more off.
    bool classic_afc = false;
    double afc_readings[2] = {};  // the last two carrier errors read, 1/16 Hz
    int afc_count = 0;            // corrections since the signal came up
    int afc_quiet = 0;            // symbols since the signal was last there
    bool afc_pulling = false;     // while the last error read was above 3/8 of a spacing

    int tone_cur = 0, tone_prev = 0, tone_prev2 = 0;  // hard decisions (as received, before Reverse)
    int32_t vec_cur[2] = {}, vec_prev[2] = {};        // correlation at the hard-decision tone

    uint8_t soft[kMfskMaxBits] = {};  // soft bits of the last symbol, before de-interleaving
    int soft_prev = 128;              // previous soft bit fed to the decoders
    int toggle = 0;                   // pair toggle
    int soft_index = 0;               // soft bit of the symbol being fed
    int32_t acc[2] = {};              // metric accumulators of decoders A and B
    int metric = 0;                   // signal metric, 0 .. about 100
    // S odd: the decoder whose bits are printed, and each decoder's latest gain over
    // its traceback window.
    int pairing = kMfskDecB;
    int gain[2] = {};
    // Signal quality for the squelch and the AFC: the hard-decision tone's share of
    // the energy of all tones (Q16), smoothed over about 8 symbols, and that share as
    // a percentage on the squelch scale, for the newest symbol and for the last
    // kMfskQualityHistory symbols (indexed by symbol count), so that a decoded bit is
    // judged by the quality of the symbols it was sent in.
    uint32_t share = 0;
    int quality = 0;
    uint8_t quality_hist[kMfskQualityHistory] = {};
    // 1 for a symbol received while the AFC was still pulling the channel in or
    // found it a spacing off: the squelch keeps back what was decoded from it.
    uint8_t suspect_hist[kMfskQualityHistory] = {};
    uint32_t symbol_count = 0;
    MfskVaricodeRx varicode;
    bool word_sync = true;  // false after squelched bits until the next word boundary
    int tail_left = 0;      // decoded bits of the flush after an over still to drop
    bool closing = false;   // the last character was the end of transmission

    // Transmit.
    int tx_state = 0;                     // 0..8
    bool tx_pane_done = false;            // the pane came back empty after the stop
    uint32_t tx_reg = 0;                  // coded bits, newest in bit 0
    int tx_count = 0;                     // coded bits in tx_reg
    uint8_t tx_queue[kMfskTxQueue] = {};  // tones coded but not yet sent
    int tx_head = 0, tx_tail = 0;
    int16_t tx_buf[kMfskMaxN * kMfskDecimation] = {};  // one symbol of audio
};

// Builds everything for link.settings->Mode; returns nullptr (nothing left
// allocated) for a mode that is not MFSK or on failure.
std::unique_ptr<MfskModem> mfsk_modem_create(const ModemLink& link);

// Correlation table of construction step 2, for tests: entry of tone i at n.
void mfsk_build_corr_table(MfskModem* m);

// Receiver.
void mfsk_rx_reset(MfskModem* m);
void mfsk_rx_samples(MfskModem* m, const int16_t* x, int count);
// Steps 4 to 7 of feeding the decoders, for one decoded bit of decoder `which`.
void mfsk_take_decoded_bit(MfskModem* m, int which, int bit, int step_metric);

// Transmitter.
void mfsk_tx_start(MfskModem* m);
// One transmit step: -1 when the transmission is finished, else 0.
int mfsk_tx_step(MfskModem* m);
// F0, tone 0, for a channel frequency (1/16 Hz): the submode's tone offset below
// it, never below 0. MFSK16 puts tone 0 117.1875 Hz below the channel, MFSK8
// 121.125 Hz, so that the tones of either lie evenly around it.
inline int mfsk_f0(const MfskModem* m, int channel_freq) {
    int f0 = channel_freq - m->sub->tone_offset;
    return f0 < 0 ? 0 : f0;
}

}  // namespace mt
