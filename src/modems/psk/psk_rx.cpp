// The PSK receiver: mixer, two filters, symbol clock, differential phase detector,
// squelch, AFC, and the QPSK, F and varicode decoders.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"
#include "modems/psk/psk_mixer.h"
#include "modems/psk/psk_modem.h"
#include "modems/psk/psk_varicode.h"

namespace mt {
namespace {

// The pull-in: the centroid smoothed over about 16 symbols, a 48th of it corrected
// per symbol, and 40 symbols for the phase detector to settle after it.
constexpr int kCentroidSmoothing = 16;
constexpr int kPullGain = 48;
constexpr int kSettleSymbols = 40;
// The coded submodes' decoders still hold symbols of the pull-in for a few words
// after it: that many are not printed.
constexpr int kSettleWords = 3;
// Without the carrier detect, the centroid must lie beyond twice the detector's
// reach for this many symbols in a row.
constexpr int kFarSymbols = 48;
// |re| + |im| of the smoothed centroid that a signal of 1/8 of the transmit level
// reaches (sixteen symbols of sixteen slots of |z|^2 = 64^2).
constexpr int64_t kFarLeast = 16 * 16 * 64 * 64;
// The most a station's symbol centres spread around their mean, in halves of the
// detector's reach.
constexpr int kSpreadOfReach = 3;

// The symbol rate in 1/16 Hz (500 at 31.25 baud).
inline int PskBaud16(const PskModem* m) { return 128000 / m->symbol_len; }

// The detector's products are 32-bit wrap-around arithmetic. Only the
// first symbol after a receive reset (previous vector 2^31 - 1) ever wraps.
inline int32_t MulWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int32_t AddWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t SubWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

constexpr int64_t kSquelchScale = 107374;
constexpr uint32_t kDcdPreamble = 0xAAAAAAAAu;  // sixteen reversals
// Sixteen clean reversals after noise bring quality_re to about -0.22 (Q15 -7280);
// sixteen reversal decisions from noise leave it near 0.
constexpr int32_t kPreambleQuality = 5898;  // 0.18

// |I| + |Q| below this leaves too few distinct phases to measure: 1/60 of a clean
// signal at the transmit level in the 31-baud submodes (about 490).
constexpr int32_t kMinVector = 8;
inline bool Measurable(int32_t i, int32_t q) {
    return int64_t(std::abs(int64_t(i))) + std::abs(int64_t(q)) >= kMinVector;
}

// A coded bit is printed when the squelch was open at the symbol it was sent in,
// `age` symbols ago (the decoder's traceback): the noise before an over, decoded
// after the preamble has opened the squelch, is not printed, and the end of the
// over still is after it has closed.
// 1: open; 0: shut; 2: shut while AFC pulled the channel in.
uint8_t SentState(const PskModem* m, int age) {
    return m->dcd_hist[(m->symbol_count - uint32_t(age)) % kPskDcdHistory];
}

void BitReceive(PskModem* m, int bit, int age = 0) {
    const ChannelSettings* cfg = m->link.settings;
    if (cfg->SquelchOn && (m->qpsk || m->fec)) {
        if (const uint8_t sent = SentState(m, age); sent != 1) {
            // What passes next may begin inside a word: the first word after it is
            // not printed (its start may be missing); after a pull-in, nor are the
            // next few (decoded from the symbols of the pull-in as well).
            m->word_sync = sent == 2 ? -kSettleWords : std::min(m->word_sync, 0);
            return;
        }
    }
    m->rx_bits = (m->rx_bits << 1) | uint32_t(bit);
    if (m->fec) {
        // MFSK varicode: a 1 after two zeros begins the next word.
        if ((m->rx_bits & 7) == 1) {
            const int c = mfsk_varicode_lookup(m->rx_bits >> 1);
            if (c >= 0 && m->word_sync > 0) m->link.rx->Deliver(c);
            m->rx_bits = 1;
            m->word_sync = std::min(m->word_sync + 1, 1);
        }
    } else if ((m->rx_bits & 3) == 0) {
        // PSK31 Varicode: two zeros end a word. Non-words are dropped.
        const int c = psk_varicode_lookup(m->rx_bits >> 2);
        if (c >= 0 && m->word_sync > 0) m->link.rx->Deliver(c);
        m->rx_bits = 0;
        m->word_sync = std::min(m->word_sync + 1, 1);
    }
}

void QpskDecode(PskModem* m, int n) {
    const ChannelSettings* cfg = m->link.settings;
    if (cfg->Reverse) n = (-n) & 3;
    const int first = (n & 1) ? 255 : 0;
    const int second = (n & 2) ? 0 : 255;
    const int bits = viterbi_decode(m->decoder_a.get(), first, second);
    if (bits < 0) return;
    for (int b = 7; b >= 0; --b) BitReceive(m, (bits >> b) & 1, m->decoder_a->traceback + b);
}

// r: rounded phase difference (65536 per turn, +1/4 turn offset).
void FecDecode(PskModem* m, int r) {
    // 0: certainly no phase change; 255: certainly a reversal.
    int soft = r < 32767 ? (std::abs(16384 - r) >> 7) : 256 - (std::abs(49152 - r) >> 7);
    if (soft > 255) soft = 255;
    m->soft_pair[0] = m->soft_pair[1];
    m->soft_pair[1] = uint8_t(255 - soft);
    m->pair_toggle = !m->pair_toggle;
    // Two decoders half a code symbol apart; the one whose path fits better speaks.
    ViterbiDecoder* d = m->pair_toggle ? m->decoder_a.get() : m->decoder_b.get();
    int32_t& mine = m->pair_toggle ? m->metric_a : m->metric_b;
    const int32_t other = m->pair_toggle ? m->metric_b : m->metric_a;
    int step_metric = 0;
    const int bit = viterbi_decode(d, m->soft_pair[0], m->soft_pair[1], &step_metric);
    if (bit < 0) return;
    mine = mine - (mine >> 5) + step_metric * 2048;
    if (mine >= other) BitReceive(m, bit & 1, 2 * d->traceback);
}

// The decoders release a bit only a traceback behind the newest input, so when the
// squelch closes on the unmodulated end of an over the last characters would stay
// inside them until the next over opens it. They are given the rest of that
// unmodulated carrier (no phase change, decision 0) instead, as a receiver that kept
// listening to it would.
void FlushDecoders(PskModem* m) {
    if (m->qpsk) {
        for (int k = 0; k <= m->decoder_a->traceback; ++k) QpskDecode(m, 0);
    } else if (m->fec) {
        // Two symbols per decoder step, and two decoders taking turns.
        for (int k = 0; k <= 2 * (m->decoder_a->traceback + 1); ++k) FecDecode(m, 16384);
    }
}

// The frequency (1/16 Hz above RxFreq) of a sum of slot rotations re + j im:
// 65536 per turn per slot, sixteen slots a symbol: a / 65536 * 16 * 8000 / L Hz.
int OffsetOf(const PskModem* m, int64_t re, int64_t im) {
    while (re > INT32_MAX / 2 || re < -INT32_MAX / 2 || im > INT32_MAX / 2 || im < -INT32_MAX / 2) {
        re /= 2;
        im /= 2;
    }
    return int(int64_t(fixed_atan2(int32_t(im), int32_t(re))) * 125 / (4 * m->symbol_len));
}

// The energy's centre from the slot rotations of the symbol just ended, and
// whether AFC must pull in on it: beyond a sixth of the symbol rate the phase
// detector is near its fold (BPSK folds at a half, QPSK31 at a quarter); within a
// quarter of that the detector takes over again.
void UpdateCentroid(PskModem* m) {
    const ChannelSettings* cfg = m->link.settings;
    m->centroid_re += m->rot_re - m->centroid_re / kCentroidSmoothing;
    m->centroid_im += m->rot_im - m->centroid_im / kCentroidSmoothing;
    const int symbol_offset = OffsetOf(m, m->rot_re, m->rot_im);
    m->rot_re = m->rot_im = 0;
    m->centroid_offset = OffsetOf(m, m->centroid_re, m->centroid_im);
    // A station's energy stays where it is from symbol to symbol; a burst of
    // hopping tones (an RSID) puts each symbol's centre far from the mean of them.
    m->centre_spread += std::abs(symbol_offset - m->centroid_offset) - m->centre_spread / kCentroidSmoothing;
    const int64_t re = m->centroid_re, im = m->centroid_im;
    const int reach = PskBaud16(m) / 6;
    const int c = std::abs(m->centroid_offset);
    // Far off, the carrier detect cannot open: a signal holds the centroid there
    // for many symbols in a row, which noise does not, and with a centroid of some
    // size (as the end of a signal fades, the last few units left in the filters
    // would turn it anywhere).
    const bool sizeable = std::abs(re) + std::abs(im) >= kFarLeast;
    // Nor does a burst of tones hopping across the passband: a station's own symbols
    // keep their centre within about the detector's reach of the mean, the hops
    // spread it further (the smoothed spread is 16 times the mean distance).
    const bool narrow = m->centre_spread < kCentroidSmoothing * reach * kSpreadOfReach / 2;
    m->far_symbols = c > 2 * reach && sizeable && narrow ? std::min(m->far_symbols + 1, kFarSymbols) : 0;
    if (!m->pull_in || !cfg->Afc) {
        m->pulling = 0;
    } else if ((m->dcd && c > reach) || m->far_symbols >= kFarSymbols) {
        if (!m->pulling) {
            // The centroid lags the signal: the symbols just before it showed the
            // channel far off were already another signal's fold. The coded
            // submodes' decoders have not released their bits yet: shut them too.
            for (uint32_t k = 1; k <= kCentroidSmoothing; ++k) {
                uint8_t& h = m->dcd_hist[(m->symbol_count - k) % kPskDcdHistory];
                if (h == 1 && cfg->SquelchOn) h = 2;
            }
        }
        m->pulling = kSettleSymbols + 1;
    } else if (m->dcd && c < reach / 4 && m->pulling > 0) {
        --m->pulling;  // pulled in: the phase detector settles before anything prints
    }
}

}  // namespace

void PskRxEnergyCentre(PskModem* m, int32_t i, int32_t q, bool symbol_end) {
    // The rotation from the previous slot (16-bit values: products below 2^31).
    // Vectors of a few units, the rounding left in the filters by digital
    // silence, turn by the rounding's pattern: they are left out.
    if (Measurable(i, q) && Measurable(m->slot_prev_i, m->slot_prev_q)) {
        m->rot_re += int64_t(i) * m->slot_prev_i + int64_t(q) * m->slot_prev_q;
        m->rot_im += int64_t(q) * m->slot_prev_i - int64_t(i) * m->slot_prev_q;
    }
    m->slot_prev_i = i;
    m->slot_prev_q = q;
    if (symbol_end) UpdateCentroid(m);
}

void PskSetAfcPullIn(PskModem* m, bool on) { m->pull_in = on; }

void PskRxSymbol(PskModem* m, int32_t i, int32_t q) {
    ChannelSettings* cfg = m->link.settings;
    // Angle of the current vector times the conjugate of the previous one.
    int phi = fixed_atan2(SubWrap(MulWrap(q, m->prev_i), MulWrap(i, m->prev_q)),
                          AddWrap(MulWrap(i, m->prev_i), MulWrap(q, m->prev_q)));
    if (phi < 0) phi += 65536;
    const int r = (phi + (m->qpsk ? 8192 : 16384)) & 0xFFFF;
    const int n = m->qpsk ? (r >> 14) & 3 : (r >> 14) & 2;  // 0 no change, 2 reversal

    // The quality vector and the carrier detect run whether or not the squelch is
    // on: the AFC follows only a signal that is there.
    // A vector of a few units has only a handful of possible phases (quiet noise
    // after the receiver's shifts): it measures nothing, and the quality decays.
    const bool measurable = Measurable(i, q) && Measurable(m->prev_i, m->prev_q);
    const uint32_t theta = uint32_t(r) << (m->qpsk ? 18 : 17);
    m->quality_re = m->quality_re - (m->quality_re >> 6) + (measurable ? nco_cos(theta) >> 6 : 0);
    m->quality_im = m->quality_im - (m->quality_im >> 6) + (measurable ? nco_sin(theta) >> 6 : 0);
    m->dcd_reg = (m->dcd_reg << 2) | uint32_t(n);
    if (m->dcd_reg == 0) {  // sixteen symbols without a phase change
        // The end of an over: release what the coded submodes' decoders still hold.
        if (m->dcd && cfg->SquelchOn) FlushDecoders(m);
        m->dcd = false;
        m->quality_re = m->quality_im = 0;
    } else if (m->dcd_reg == kDcdPreamble && m->quality_re < -kPreambleQuality) {
        // Sixteen clean reversals, the preamble: open at once. Noise gives sixteen
        // reversal decisions now and then, but not sixteen clean ones.
        // A clean signal holds the quality vector here (cos = -1 with the offset in r).
        m->dcd = true;
        m->quality_re = -32767;
        m->quality_im = 0;
    } else {
        // |quality|^2 > (level % of the submode's full quality)^2, with
        // 107374 = 2^30 / 10000 and full^2 / 2^30 = 1 for the uncoded submodes.
        const int64_t level = PskSquelchLevel(cfg), full = m->submode->squelch_full;
        const int64_t open2 = (level * level * kSquelchScale * full * full) >> 30;
        m->dcd = int64_t(m->quality_re) * m->quality_re + int64_t(m->quality_im) * m->quality_im > open2;
    }

    // While AFC pulls a channel in from afar the symbols are another signal's
    // fold: the squelch stays shut for them.
    const bool open = m->dcd && !m->pulling;
    m->dcd_hist[m->symbol_count % kPskDcdHistory] = open || !cfg->SquelchOn ? 1 : m->pulling ? 2 : 0;
    ++m->symbol_count;
    // The coded submodes' decoders follow every symbol, so that a squelch opening
    // and closing on a weak signal never breaks their trellis; what they release
    // is printed while the squelch is open.
    if (m->qpsk)
        QpskDecode(m, n);
    else if (m->fec)
        FecDecode(m, r);
    else if (open || !cfg->SquelchOn)
        BitReceive(m, n == 0 ? 1 : 0);
    else if (m->pulling)
        m->word_sync = -1;  // the first word after the pull-in may have begun inside it, the next
                            // one inside the detector's settling

    // No phase can be measured against a (nearly) zero vector (digital silence, as
    // before and after a recording): AFC then holds the frequency instead of
    // walking away from it. Nor does it move on noise: only with the carrier detected.
    if (cfg->Afc && (m->dcd || m->far_symbols >= kFarSymbols) && m->pulling > kSettleSymbols) {
        // Towards the energy's centre, a fraction of the way per symbol.
        const int c = m->centroid_offset;
        const int move = c / kPullGain != 0 ? c / kPullGain : (c > 0) - (c < 0);
        cfg->RxFreq = PskKeepInPassband(cfg->RxFreq + move, m->Bandwidth());
        if (!cfg->TxLock) cfg->TxFreq = cfg->RxFreq;
    } else if (cfg->Afc && m->dcd && measurable) {
        // e is near +-32767 for a small phase error and its sign follows the error.
        int e = (m->qpsk ? r << 2 : r << 1) & 0xFFFF;
        if (e > 32767) e -= 65535;
        // Rounded to the nearest 1/16 Hz the same way in both directions, so that
        // the dither around a signal has no bias.
        const int step = (e * 8000) / m->symbol_len;
        const int move = step >= 0 ? (step + (1 << 17)) >> 18 : -((-step + (1 << 17)) >> 18);
        // Never away from where the energy clearly lies: that is the detector
        // sliding towards a fold.
        const int c = m->centroid_offset, clear = PskBaud16(m) / 24;
        const bool away = m->pull_in && ((move > 0 && c > clear) || (move < 0 && c < -clear));
        if (!away) cfg->RxFreq = PskKeepInPassband(cfg->RxFreq - move, m->Bandwidth());
        if (!cfg->TxLock) cfg->TxFreq = cfg->RxFreq;
    }
    m->prev_i = i;
    m->prev_q = q;
}

void PskRxSlot(PskModem* m, int32_t i, int32_t q) {
    const ChannelSettings* cfg = m->link.settings;
    const int32_t magnitude = int32_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q)));
    // The sums of slots 0..7 and 8..15 follow each write, instead of adding up
    // the sixteen entries every slot.
    const int slot = int(m->bit_clock >> 20);
    (slot < kPskSyncSlots / 2 ? m->sync_early : m->sync_late) += magnitude - m->sync_buf[slot];
    m->sync_buf[slot] = magnitude;
    const int32_t total = m->sync_early + m->sync_late;
    const int32_t diff = m->sync_early - m->sync_late;
    const int32_t corr = total ? (diff * 4096) / total : 0;
    // At most half a slot (Fast), a quarter (Normal) or an eighth (Slow) per slot.
    m->bit_clock += uint32_t(m->slot_step - (corr << (7 - PskSyncSpeed(cfg))));
    const bool symbol_end = (m->bit_clock & 0xFF000000u) != 0;
    PskRxEnergyCentre(m, i, q, symbol_end);
    if (symbol_end) {
        m->bit_clock &= 0x00FFFFFFu;
        PskRxSymbol(m, i, q);
    }
}

void PskModem::ReceiveBlock(const int16_t* samples, int count) {
    if (!samples) return;
    const ChannelSettings* cfg = link.settings;
    const int16_t* sine = psk_sine_turn();
    FirFilter* f1 = filter1.get();
    int16_t mi[kPskMaxDecimation], mq[kPskMaxDecimation];
    for (int k = 0; k < count;) {
        // The inputs up to filter1's next output: no symbol can end among them, so
        // RxFreq (which AFC moves only at a symbol) holds for all of them.
        const int run = std::min(f1->decimation - f1->decim_count, count - k);
        const uint32_t step = uint32_t(cfg->RxFreq) * kPhasePerSixteenthHz;
        for (int j = 0; j < run; ++j) {
            // mix_down: sample * sin and sample * cos in 32-bit wrap-around, >> 16
            // (16-bit values: the products are below 2^31 in magnitude).
            const PskSinCos sc = psk_nco_sincos_table(sine, phase);
            mi[j] = int16_t(int32_t(uint32_t(samples[k + j]) * uint32_t(sc.s)) >> 16);
            mq[j] = int16_t(int32_t(uint32_t(samples[k + j]) * uint32_t(sc.c)) >> 16);
            phase += step;
        }
        k += run;
        int32_t f1i, f1q;
        if (!fir_run_complex_block16(f1, mi, mq, run, &f1i, &f1q)) continue;
        // Filter outputs are Q15 sums of 16-bit values with coefficients summing to
        // at most 1 in magnitude: >> 16 leaves 16-bit values.
        const int16_t f2in_i = int16_t(f1i >> 16), f2in_q = int16_t(f1q >> 16);
        int32_t f2i, f2q;
        fir_run_complex_block16(filter2.get(), &f2in_i, &f2in_q, 1, &f2i, &f2q);
        PskRxSlot(this, f2i >> 16, f2q >> 16);
    }
}

}  // namespace mt

namespace mt {

int PskSyncSpeed(const ChannelSettings* s) { return s->SyncSpeed < 0 ? 0 : s->SyncSpeed > 2 ? 2 : s->SyncSpeed; }

int PskKeepInPassband(int freq, int bandwidth) {
    const int low = bandwidth / 2, high = kPskPassbandTop - bandwidth / 2;
    return freq < low ? low : freq > high ? high : freq;
}

int PskSquelchLevel(const ChannelSettings* s) {
    return s->SquelchLevel < 0 ? 0 : s->SquelchLevel > 100 ? 100 : s->SquelchLevel;
}

}  // namespace mt
