// MFSK receiver: mix down, decimate by 16 into a ring of 3N complex samples,
// correlate each symbol against every tone, soft-decide through the Gray map,
// de-interleave, decode with two Viterbi decoders half a code symbol apart,
// squelch on the signal metric, collect varicode words; keep symbol timing on
// isolated tones and, on request, the carrier frequency (AFC).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/fixed.h"
#include "modems/mfsk/mfsk_modem.h"

namespace mt {
namespace {

constexpr uint32_t kGateBefore = 10, kGateAfter = 20;  // symbols
// On the squelch scale: the weakest signal still printed cleanly, and below it what
// noise alone mostly stays under.
constexpr int kSignalLevel = 50, kNoiseLevel = 35;
constexpr int kMfskPassbandTop = 4000 * 16;  // 1/16 Hz

// Correlation of the N ring samples starting at ring position `start` (oldest
// first) with tone row `tone`; each component rounded back by 16 bits.
// Samples are limited to 15 bits and each row's component magnitudes sum to at
// most 32767 (plus rounding), so the 32-bit sums cannot overflow.
inline void correlate_row(const MfskModem* m, int start, const int32_t* cr, const int32_t* ci, int32_t* out_re,
                          int32_t* out_im) {
    const int32_t* yr = m->ring_re + start;
    const int32_t* yi = m->ring_im + start;
    int32_t sr = 0, si = 0;
    for (int k = 0; k < m->n; ++k) {
        sr += yr[k] * cr[k] - yi[k] * ci[k];
        si += yr[k] * ci[k] + yi[k] * cr[k];
    }
    *out_re = (sr + 0x7fff) >> 16;
    *out_im = (si + 0x7fff) >> 16;
}

inline void correlate(const MfskModem* m, int start, int tone, int32_t* out_re, int32_t* out_im) {
    correlate_row(m, start, m->corr_re[tone], m->corr_im[tone], out_re, out_im);
}

// Receive oscillator step: F0 - base_bin * spacing, F0 from the current RxFreq.
inline uint32_t rx_increment(const MfskModem* m) {
    int f = mfsk_f0(m, m->link.settings->RxFreq) - m->base_bin * m->spacing;
    return static_cast<uint32_t>(f) * kPhasePerSixteenthHz;
}

void feed_soft_bit(MfskModem* m, int b) {
    const int a = m->soft_prev;
    m->soft_prev = b;
    m->toggle ^= 1;
    // MFSK16 (even S) decodes only the pairs (1st, 2nd) and (3rd, 4th) of each
    // symbol, always through decoder B.
    if (m->bits == 4 && m->toggle == 1) return;
    const int which = m->toggle == 1 ? kMfskDecA : kMfskDecB;
    int step_metric = 0;
    int bit = viterbi_decode(m->dec[which].get(), a, b, &step_metric);
    if (bit < 0) return;
    mfsk_take_decoded_bit(m, which, bit, step_metric);
}

// Looks for the best alignment of the previous symbol, on its tone p, over the
// candidates N/2 .. 3N/2-1 (candidate N being the window as the clock placed
// it), and moves the symbol clock by the offset in decimated samples, counted
// in input samples: one sixteenth of the measured offset per search.
void timing_search(MfskModem* m, int p) {
    const int n = m->n;
    int best = n;  // no energy anywhere: no correction
    int32_t best_energy = 0;
    for (int j = n / 2; j < 3 * n / 2; ++j) {
        int start = (m->wpos + 1 + j) % m->ring_len;
        int32_t re, im;
        correlate(m, start, p, &re, &im);
        int32_t e = im * im + re * re;
        if (e > best_energy) {
            best_energy = e;
            best = j;
        }
    }
    m->sym_counter += best - n;
}

// Never out of the passband: every tone between 0 and 4000 Hz.
void clamp_channel(MfskModem* m) {
    ChannelSettings* settings = m->link.settings;
    const int half = (m->tones - 1) * m->spacing / 2;
    settings->RxFreq = std::clamp(settings->RxFreq, half, kMfskPassbandTop - half);
    if (!settings->TxLock) settings->TxFreq = settings->RxFreq;
}

constexpr int kAfcQuickCorrections = 8;  // of a signal, three quarters of the error each
constexpr int kAfcGone = 64;             // symbols without the signal: the next one is new

// The carrier from the phase advance of a repeated tone over one symbol. The error
// (within half a tone spacing either way) is taken out three quarters at a time for
// the first kAfcQuickCorrections corrections of a signal (the channel is pulled in
// early in an over), then half at a time, at most an eighth of a spacing per
// symbol: only about one symbol in T repeats its tone, and so the channel follows
// a drift of 0.1 Hz/s within about a hertz. (Three quarters all the time let the
// noise in the readings of a weak MFSK8 signal, at -10 dB, throw the channel off a
// drifting station within minutes.)
// With the classic rule, about a sixty-fourth of the error per repeated tone, nothing
// within about 2 Hz.
void afc(MfskModem* m) {
    ChannelSettings* settings = m->link.settings;
    // Current times the conjugate of the previous vector (components below 2^15,
    // products below 2^30).
    const int32_t re = m->vec_cur[0] * m->vec_prev[0] + m->vec_cur[1] * m->vec_prev[1];
    const int32_t im = m->vec_cur[1] * m->vec_prev[0] - m->vec_cur[0] * m->vec_prev[1];
    const int delta = fixed_atan2(im, re);  // a half turn is 32768
    if (m->classic_afc) {
        // 0.244140625 = 8000 / 32768: e in half hertz of frequency error.
        const int e = static_cast<int>(delta * 0.244140625 / m->symbol_len);
        if (-m->spacing < e && e < m->spacing) {
            settings->RxFreq += (e + 3) >> 3;  // 1/16 Hz units
            clamp_channel(m);
        }
        return;
    }
    // delta / 65536 turn in symbol_len / 8000 s, in 1/16 Hz.
    const double reading = delta * (8000.0 * 16 / 65536) / m->symbol_len;
    // The median of the last three readings: a window across a tone change (the
    // symbol clock has not found the signal yet) or a tone decided wrongly reads
    // anything up to half a spacing, once.
    const double a = m->afc_readings[0], b = m->afc_readings[1];
    m->afc_readings[0] = b;
    m->afc_readings[1] = reading;
    const double err = std::max(std::min(a, b), std::min(std::max(a, b), reading));
    const int cap = m->spacing / 8;
    const double gain = m->afc_count < kAfcQuickCorrections ? 0.75 : 0.5;
    if (m->afc_count < kAfcQuickCorrections) ++m->afc_count;
    settings->RxFreq += std::clamp(static_cast<int>(std::lround(err * gain)), -cap, cap);
    // More than three eighths of a spacing off: what is decoded meanwhile is suspect.
    // (A channel that follows a drifting station keeps within about a quarter.)
    m->afc_pulling = std::fabs(err) > m->spacing * 3 / 8;
    clamp_channel(m);
}

// The signal has been there for the last kAfcSettle symbols: the symbol clock has
// found it, and a reading of the AFC is the carrier's and not the over's first
// symbols'.
constexpr uint32_t kAfcSettle = 8;

bool settled(const MfskModem* m) {
    const ChannelSettings* settings = m->link.settings;
    for (uint32_t k = 1; k <= kAfcSettle; ++k)
        if (m->quality_hist[(m->symbol_count - k) % kMfskQualityHistory] < settings->SquelchLevel) return false;
    return true;
}

// A signal a whole tone spacing or more off the channel looks, to the phase of its
// repeated tones, like one on the grid: the channel would stay there (or, started
// more than half a spacing off, walk there) and print garbage. Its tones then land
// on a guard bin now and then, stronger than every tone bin, which a signal on the
// grid never does: after three such symbols close together on one side (and few on
// the other) the channel moves a whole spacing that way, and while one is recent
// the symbols count as no signal for the squelch.
constexpr int kGuardWin = 256, kGuardShift = 3 * 256 - 128, kGuardSuspect = 256 + 128;

void guard_check(MfskModem* m, const uint32_t* guard_e, uint32_t best_e) {
    ChannelSettings* settings = m->link.settings;
    for (int g = 0; g < 2; ++g) {
        m->guard_wins[g] -= (m->guard_wins[g] + 63) >> 6;
        if (m->quality >= settings->SquelchLevel && guard_e[g] > 2 * uint64_t(best_e)) m->guard_wins[g] += kGuardWin;
    }
    for (int g = 0; g < 2; ++g) {
        if (m->guard_wins[g] < kGuardShift || 4 * m->guard_wins[g ^ 1] > m->guard_wins[g]) continue;
        settings->RxFreq += g == 0 ? -m->spacing : m->spacing;
        clamp_channel(m);
        m->guard_wins[0] = m->guard_wins[1] = 0;
        break;
    }
}

// The share of the strongest tone in the energy of all tones: near 1 for a clean
// signal, near 0.21 (MFSK16) or 0.13 (MFSK8) on noise alone (the largest of T noise
// energies), and independent of the level. Smoothed with a time constant of 8 symbols and mapped
// so that 50 on the squelch scale lies just below the weakest signal the decoder
// still prints cleanly, and 0 at the noise floor.
void update_quality(MfskModem* m, const uint32_t* energy, uint32_t best_e) {
    uint64_t total = 0;
    for (int i = 0; i < m->tones; ++i) total += energy[i];
    const uint32_t share = total ? uint32_t((uint64_t(best_e) << 16) / total) : 0;  // Q16
    m->share = uint32_t(int64_t(m->share) + ((int64_t(share) - int64_t(m->share)) >> 3));
    const int64_t floor = m->sub->share_noise, at50 = m->sub->share_at_50;
    int64_t q = (int64_t(m->share) - floor) * 50 / (at50 - floor);
    m->quality = int(q < 0 ? 0 : q > 100 ? 100 : q);
    m->quality_hist[m->symbol_count % kMfskQualityHistory] = uint8_t(m->quality);
    ++m->symbol_count;
}

void process_symbol(MfskModem* m) {
    const ChannelSettings* settings = m->link.settings;
    const int T = m->tones, S = m->bits;
    // The last N samples, the newest being the one just stored.
    const int start = m->wpos + 1 + 2 * m->n;  // == wpos + 1 - N (mod 3N), inside the doubled ring
    uint32_t energy[kMfskMaxTones];
    int best = 0;
    uint32_t best_e = 0;
    for (int i = 0; i < T; ++i) {
        correlate(m, start % m->ring_len, i, &m->x_re[i], &m->x_im[i]);
        energy[i] = static_cast<uint32_t>(m->x_re[i] * m->x_re[i] + m->x_im[i] * m->x_im[i]);
        if (energy[i] > best_e) {
            best_e = energy[i];
            best = i;
        }
    }
    m->tone_cur = best;
    m->vec_cur[0] = m->x_re[best];
    m->vec_cur[1] = m->x_im[best];
    update_quality(m, energy, best_e);
    uint8_t& suspect = m->suspect_hist[(m->symbol_count - 1) % kMfskQualityHistory];
    suspect = 0;
    if (settings->Afc && !m->classic_afc) {
        uint32_t guard_e[2];
        for (int g = 0; g < 2; ++g) {
            int32_t re, im;
            correlate_row(m, start % m->ring_len, m->guard_re[g], m->guard_im[g], &re, &im);
            guard_e[g] = static_cast<uint32_t>(re * re + im * im);
        }
        guard_check(m, guard_e, best_e);
        // Off the grid by a spacing, or still being pulled in: what this symbol
        // decodes may not be what was sent, and the squelch keeps it back.
        suspect = m->afc_pulling || std::max(m->guard_wins[0], m->guard_wins[1]) >= kGuardSuspect;
    }

    // Soft bits: each tone's amplitude votes for the bits of its Gray code.
    int32_t acc[kMfskMaxBits] = {};
    int32_t sum = 0;
    for (int i = 0; i < T; ++i) {
        const int src = settings->Reverse ? T - 1 - i : i;
        const int32_t a = static_cast<int32_t>(isqrt32(energy[src]) >> S);
        const int gray = i ^ (i >> 1);
        for (int j = 0; j < S; ++j) acc[j] += ((gray >> (S - 1 - j)) & 1) ? a : -a;
        sum += a;
    }
    for (int j = 0; j < S; ++j) {
        if (sum == 0) {
            m->soft[j] = 128;
            continue;
        }
        const int32_t q = static_cast<int32_t>((static_cast<int64_t>(acc[j]) * 65536) / sum);
        int r = ((q + 256) >> 9) + 128;
        m->soft[j] = static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
    }
    uint8_t v[kMfskMaxBits];
    for (int j = 0; j < S; ++j) v[j] = m->soft[j];
    mfsk_interleave(&m->rx_il, v);
    for (int j = 0; j < S; ++j) {
        m->soft_index = j;
        feed_soft_bit(m, v[j]);
    }

    if (m->tone_prev != m->tone_cur && m->tone_prev != m->tone_prev2) timing_search(m, m->tone_prev);
    // AFC only while a signal is there, whether or not the squelch is on.
    // A signal gone for kAfcGone symbols: the next one starts with quick corrections.
    const bool there = m->quality >= settings->SquelchLevel && settled(m);
    m->afc_quiet = there ? 0 : std::min(m->afc_quiet + 1, kAfcGone);
    if (m->afc_quiet >= kAfcGone) m->afc_count = 0;
    if (settings->Afc && m->tone_cur == m->tone_prev && m->quality >= settings->SquelchLevel &&
        (m->classic_afc || there))
        afc(m);

    m->tone_prev2 = m->tone_prev;
    m->tone_prev = m->tone_cur;
    m->vec_prev[0] = m->vec_cur[0];
    m->vec_prev[1] = m->vec_cur[1];
}

inline int32_t clamp15(int32_t v) { return v > 16383 ? 16383 : v < -16383 ? -16383 : v; }

// The gain of decoder `which`'s surviving path over its whole traceback window: how
// well its pairing fits the bits that follow the one it has just released.
int window_gain(const MfskModem* m, int which) {
    const ViterbiDecoder* d = m->dec[which].get();
    if (!d) return 0;
    const int newest = (d->step - 1) & (kViterbiSteps - 1);
    const int released = (newest - d->traceback) & (kViterbiSteps - 1);
    return d->metrics[newest][d->sequence[newest]] - d->metrics[released][d->sequence[released]];
}

// Which of the two pairings (S odd) prints. An over begins and ends with runs of
// zero bits, which both pairings decode equally well, so the smoothed gain of the
// released bits cannot tell them apart there: taken bit by bit, both decoders'
// bits went to the varicode receiver in turn, and the first word of an over (its
// line break, printed as "l" or "9") or the flush after it (a stray "kå") gained or
// lost a bit. The pairing is kept instead until the other fits the bits ahead of
// the released one better by a sixteenth, which it does within a few bits of the
// first word entering the decoders, while they still release zeros (by an eighth
// came too late at -6 dB: the line break lost its first bits, "l" again).
bool keep_pairing(MfskModem* m, int which) {
    m->gain[which] = window_gain(m, which);
    const int cur = m->gain[m->pairing];
    if (which != m->pairing && m->gain[which] > cur + (std::abs(cur) >> 4)) m->pairing = which;
    return which == m->pairing;
}

}  // namespace

void mfsk_take_decoded_bit(MfskModem* m, int which, int bit, int step_metric) {
    const ChannelSettings* settings = m->link.settings;
    int32_t& acc = m->acc[which];
    acc = acc - (acc >> 5) + step_metric;
    if (m->bits % 2 == 0) {
        if (acc < m->acc[which ^ 1]) return;  // the other pairing is the better one
    } else if (!keep_pairing(m, which)) {
        return;
    }
    m->metric = (acc + 40) / 80;  // a clean signal settles near 102
    // The bit released now was sent about squelch_lag symbols ago (the de-interleaver
    // and the traceback). It passes when the quality was up from kGateBefore symbols
    // before that to kGateAfter after it: the smoothed quality rises and falls a few
    // symbols late, and an over begins and ends with a run of zero bits, so its
    // first and last characters pass and the noise around it does not.
    const uint32_t sent = m->symbol_count - uint32_t(m->sub->squelch_lag);
    const int sent_quality = std::min({m->quality_hist[(sent - kGateBefore) % kMfskQualityHistory],
                                       m->quality_hist[sent % kMfskQualityHistory],
                                       m->quality_hist[(sent + kGateAfter) % kMfskQualityHistory]});
    const bool suspect_sent = m->suspect_hist[(sent - kGateBefore) % kMfskQualityHistory] ||
                              m->suspect_hist[sent % kMfskQualityHistory] ||
                              m->suspect_hist[(sent + kGateAfter) % kMfskQualityHistory];
    // A signal has come up, and the code group this bit was decoded from began to
    // arrive while there was none: the de-interleaver still held noise for part of
    // the group, and what the decoder makes of it (a stray "t" or "et" ahead of an
    // over, squelch on or off) is neither the noise's nor the over's.
    const bool straddles =
        m->group_lag > 0 && m->quality >= kSignalLevel &&
        m->quality_hist[(m->symbol_count - uint32_t(m->group_lag)) % kMfskQualityHistory] < kNoiseLevel;
    if (straddles || (settings->SquelchOn && (sent_quality < settings->SquelchLevel || suspect_sent))) {
        // The bits that pass next may begin in the middle of a word: the register
        // holds a non-word until the next word boundary, and that first (partial)
        // word is not printed.
        m->varicode.reg = 7;
        m->word_sync = false;
        return;
    }
    int c = m->varicode.push(bit);
    if (m->tail_left > 0) {
        --m->tail_left;
        return;
    }
    if (!m->word_sync) {
        if (m->varicode.reg != 1) return;  // the register restarts at 1 on a boundary
        m->word_sync = true;
        c = -1;
    }
    if (c < 0) return;
    // An over ends with CR EOT CR and a flush of one 1 bit and 107 zero bits: the
    // flush carries no text, and what the decoder makes of it as the carrier
    // drops (a stray character) is not printed.
    if (m->closing && c == '\r') m->tail_left = kMfskTailBits;
    m->closing = c == kMfskEot;
    m->link.rx->Deliver(c);
}

void mfsk_rx_reset(MfskModem* m) {
    m->sym_counter = 0;  // the first decimated sample already ends a symbol
    m->toggle = 0;
    m->acc[0] = m->acc[1] = 0;
    m->gain[0] = m->gain[1] = 0;
    m->pairing = kMfskDecB;
    m->wpos = 0;
    m->tail_left = 0;
    m->closing = false;
    m->afc_count = 0;
}

void mfsk_rx_samples(MfskModem* m, const int16_t* x, int count) {
    uint32_t inc = rx_increment(m);
    uint32_t phase = m->phase;
    for (int k = 0; k < count; ++k) {
        int32_t p[2];
        mix_down(x[k], phase, p);
        phase += inc;
        const int32_t re = (p[0] + 0x3fff) >> 15;
        const int32_t im = (p[1] + 0x3fff) >> 15;
        int32_t o[2];
        if (!fir_run_complex(m->filter.get(), re, im, o)) continue;
        // Back to 15 bits: the filter output is Q15-scaled, and the mixer halved the tone.
        const int32_t yr = clamp15((o[0] + 2047) >> 12);
        const int32_t yi = clamp15((o[1] + 2047) >> 12);
        m->ring_re[m->wpos] = m->ring_re[m->wpos + m->ring_len] = yr;
        m->ring_im[m->wpos] = m->ring_im[m->wpos + m->ring_len] = yi;
        m->sym_counter -= kMfskDecimation;
        if (m->sym_counter <= 0) {
            m->sym_counter += m->symbol_len;
            m->phase = phase;
            process_symbol(m);
            inc = rx_increment(m);  // AFC may have moved RxFreq
        }
        if (++m->wpos == m->ring_len) m->wpos = 0;
    }
    m->phase = phase;
}

}  // namespace mt
