// RTTY receiver: one mixer and low-pass per tone, envelope difference, a
// post-detection filter, a sign decision into a ring of decimated decisions and
// an edge-steered character decoder over that ring.
#include <algorithm>

#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"
#include "modems/rtty/rtty_mixer.h"

namespace mt {

namespace {

inline int RingAt(const RttyModem* m, int k) { return m->ring[k % kRttyRingLen]; }

}  // namespace

bool RttyDecodeRing(RttyModem* m) {
    constexpr int R = kRttyRingLen;
    // Start bit: space at its beginning and at its middle (16 decisions per bit).
    int k = m->ring_pos;
    if (m->ring[k] != 0 || RingAt(m, k + 8) != 0) return false;
    k = (k + 8) % R;
    int prev = 0;
    int bits = 0;
    for (int i = 0; i < 5; ++i) {
        // Look up to one bit ahead for the edge into this bit; an edge earlier or
        // later than half a bit moves the sampling point one decision towards it.
        const int from = k;
        int next = (from + 16) % R;
        for (int j = 1; j <= 16; ++j) {
            if (RingAt(m, from + j) != prev) {
                if (j < 8)
                    next = (from + 16 - 1) % R;
                else if (j > 8)
                    next = (from + 16 + 1) % R;
                break;
            }
        }
        k = next;
        prev = m->ring[k];
        if (prev) bits |= 1 << i;
    }
    m->data_bits = bits;
    // One character with a bad stop bit is accepted; a second one in a row is not.
    if (RingAt(m, k + 16) == 1) {
        m->frame_error = false;
        return true;
    }
    if (m->frame_error) return false;
    m->frame_error = true;
    return true;
}

namespace {

// Whether the band between the two tones held much of the energy over the
// character or a span beside it. An RTTY signal keeps its energy on its two
// tones; an RSID burst (sixteen tones 10.75 Hz apart, one at a time, spanning
// the shift) spends most of its time between them, while its outer tones, close
// to mark and space, frame characters as clean as a real signal's, also from
// the noise just before it.
bool HeardBetweenTheTones(const RttyModem* m, int own_begin) {
    constexpr int L = kRttyRingLen, N = kRttyQualityLen;
    if (!m->filter_mid) return false;  // a shift too narrow to leave a band between
    int64_t own = 0, most = 0;
    for (int span = -1; span <= 1; ++span) {
        // The energy between the tones, less what band noise puts there: the
        // weaker tone's energy scaled by the widths of the filters.
        int64_t between = 0, weaker = 0;
        for (int k = 0; k < L; ++k) {
            const int at = (own_begin + N + span * L + k) % N;
            between += int64_t(m->between[at]) * m->between[at];
            weaker += int64_t(m->weaker[at]) * m->weaker[at];
            if (span == 0) own += int64_t(m->strength[at]) * m->strength[at];
        }
        most = std::max(most, between - ((weaker * m->between_noise) >> 8));
    }
    // A real signal's keying puts about a tenth of its energy there, an RSID
    // burst a half or more.
    return 10 * most >= 3 * own;
}

}  // namespace

int RttySquelchLevel(const RttyModem* m) {
    constexpr int L = kRttyRingLen, N = kRttyQualityLen, bit = L / 7;
    // The character's span is the middle one: its start bit first, the first
    // half of its stop bit last.
    const int own_begin = (m->clear_pos + L) % N;
    int64_t start = 0, stop = 0, all = 0;
    for (int k = 0; k < L; ++k) {
        const int32_t s = m->strength[(own_begin + k) % N];
        all += s;
        if (k < bit) start += s;
        if (k >= L - bit) stop += s;
    }
    // Framed across the edge of an over, a character has its start or its stop
    // bit in the weaker noise beside the carrier: one tone is always on inside
    // an over, so neither may be much weaker than the character as a whole.
    if (2 * 7 * start < all || 2 * 7 * stop < all) return 0;
    if (HeardBetweenTheTones(m, own_begin)) return 0;
    // Clearness of the character's span, and its mean with the better neighbour
    // (the first and the last character of an over have one inside the over),
    // 0..255; the lower of the two counts. Noise alone reaches 75 about once in
    // five minutes, an over at the weakest copy that prints cleanly stands above
    // it: 75 is 50 on the squelch scale.
    const int neighbour = std::max(m->span_sum[0], m->span_sum[2]);
    const int mean = std::min(m->span_sum[1], (neighbour + m->span_sum[1]) / 2) / L;
    return std::min(100, mean * 50 / 75);
}

namespace {

// Keeps the clearness of one decision in the three span sums. The clearness is
// that of the tone envelopes summed over the last kRttyClearRun decisions (most of
// a bit): a keyed tone keeps its side within a bit while band noise in the two
// filters evens out, so a weak signal stands further above noise than it does
// decision by decision.
void TrackClearness(RttyModem* m, int32_t mag_hi, int32_t mag_lo, int32_t mag_mid) {
    const int32_t sum = mag_hi + mag_lo;
    const int r = m->run_pos;
    m->run_diff += (mag_hi - mag_lo) - m->run[0][r];
    m->run_sum += sum - m->run[1][r];
    m->run[0][r] = mag_hi - mag_lo;
    m->run[1][r] = sum;
    m->run_pos = (r + 1) % kRttyClearRun;
    const int64_t diff = m->run_diff < 0 ? -m->run_diff : m->run_diff;
    const int q = int(diff * 255 / (m->run_sum + 2));
    constexpr int L = kRttyRingLen, N = kRttyQualityLen;
    const int p = m->clear_pos;
    // The decisions leaving each span enter the one before it.
    m->span_sum[0] += m->clearness[(p + L) % N] - m->clearness[p];
    m->span_sum[1] += m->clearness[(p + 2 * L) % N] - m->clearness[(p + L) % N];
    m->span_sum[2] += q - m->clearness[(p + 2 * L) % N];
    m->clearness[p] = uint8_t(q);
    m->strength[p] = sum;
    m->between[p] = mag_mid;
    m->weaker[p] = std::min(mag_hi, mag_lo);
    m->clear_pos = (p + 1) % N;
}

void Deliver(RttyModem* m, int code) {
    const int c = BaudotTranslate(code, &m->rx_shift, m->usos);
    if (c >= 0) m->link.rx->Deliver(c);
}

// One decimated sample: the tone envelopes and the post filter's output v, the
// decision, the ring and the character decode.
void Decide(RttyModem* m, bool mark_upper, int32_t mag_hi, int32_t mag_lo, int32_t mag_mid, int32_t v) {
    // The post-detection filter undershoots by a few percent after a step. Between
    // mark and space that never crosses zero, but from no tone at all (digital
    // silence, or the carrier dropping at the end of an over) it does, for about
    // a bit: read as space, that framed a character from nothing and put the
    // first one of an over out of step. So the line reads space only if the
    // space tone was the stronger one within the filter's span.
    const int32_t mag_space = mark_upper ? mag_lo : mag_hi, mag_mark = mark_upper ? mag_hi : mag_lo;
    m->since_space = mag_space > mag_mark ? 0 : m->since_space < kPostTaps ? m->since_space + 1 : kPostTaps;
    const int space = (mark_upper ? v < 0 : v > 0) && m->since_space < kPostTaps;
    const int bit = !space;
    TrackClearness(m, mag_hi, mag_lo, mag_mid);
    // A held character is judged once the span after it is in: by then its own
    // span is the middle one. The decisions lag the tone envelopes by the post
    // filter's delay (half its taps), the clearness does not.
    if (m->pending >= 0 && ++m->pending_age >= kRttyRingLen - kPostTaps / 2) {
        const int level = RttySquelchLevel(m);
        const ChannelSettings& settings = *m->link.settings;
        if (!settings.SquelchOn || level >= settings.SquelchLevel) Deliver(m, m->pending);
        m->pending = -1;
    }
    m->ring[m->ring_pos] = uint8_t(bit);
    m->ring_pos = (m->ring_pos + 1) % kRttyRingLen;
    m->ring_count += 1;
    if (m->ring_count < kRttyRingLen) return;
    if (RttyDecodeRing(m)) {
        if (m->link.settings->SquelchOn) {
            m->pending = m->data_bits & 31;
            m->pending_age = 0;
        } else {
            Deliver(m, m->data_bits & 31);
        }
        m->ring_pos = 0;
        m->ring_count = 0;
    } else {
        m->ring_count -= 1;
    }
}

// Up to kRttyChunk samples: both mixers over the whole chunk, both tone filters
// over their mixed streams in one pass each, then every decimated sample in turn.
// The same arithmetic, sample for sample, as running each input through alone.
void RxChunk(RttyModem* m, const int16_t* samples, int count) {
    const ChannelSettings& settings = *m->link.settings;
    const bool mark_upper = m->sub->mark_upper != settings.Reverse;
    const int half = m->shift >> 1;
    const uint32_t step_hi = uint32_t(settings.RxFreq + half) * kPhasePerSixteenthHz;
    const uint32_t step_lo = uint32_t(settings.RxFreq) * kPhasePerSixteenthHz - uint32_t(half) * kPhasePerSixteenthHz;
    m->phase_hi = rtty_mix_chunk(samples, count, m->phase_hi, step_hi, m->mixed[0], m->mixed[1]);
    m->phase_lo = rtty_mix_chunk(samples, count, m->phase_lo, step_lo, m->mixed[2], m->mixed[3]);
    int32_t* fh_i = m->filtered[0];
    int32_t* fh_q = m->filtered[1];
    int32_t* fl_i = m->filtered[2];
    int32_t* fl_q = m->filtered[3];
    fir_run_complex_block16(m->filter_hi.get(), m->mixed[0], m->mixed[1], count, fh_i, fh_q);
    // Both filters have the same decimation and were fed alike: their outputs pair up.
    const int outputs = fir_run_complex_block16(m->filter_lo.get(), m->mixed[2], m->mixed[3], count, fl_i, fl_q);
    // Tone filter outputs are Q15 sums; >> 16 leaves room for the squares.
    int32_t* mag_hi = m->detected[0];
    int32_t* mag_lo = m->detected[1];
    int32_t* diff = m->detected[2];
    int32_t* v = m->detected[3];
    rtty_magnitudes(fh_i, fh_q, outputs, mag_hi);
    rtty_magnitudes(fl_i, fl_q, outputs, mag_lo);
    int32_t* mag_mid = m->detected[4];
    if (m->filter_mid) {
        const uint32_t step_mid = uint32_t(settings.RxFreq) * kPhasePerSixteenthHz;
        m->phase_mid = rtty_mix_chunk(samples, count, m->phase_mid, step_mid, m->mixed[4], m->mixed[5]);
        fir_run_complex_block16(m->filter_mid.get(), m->mixed[4], m->mixed[5], count, m->filtered[4], m->filtered[5]);
        rtty_magnitudes(m->filtered[4], m->filtered[5], outputs, mag_mid);
    } else {
        std::fill(mag_mid, mag_mid + outputs, 0);
    }
    for (int k = 0; k < outputs; ++k) diff[k] = mag_hi[k] - mag_lo[k];
    fir_run_real_block(m->post_filter.get(), diff, outputs, v);
    for (int k = 0; k < outputs; ++k) Decide(m, mark_upper, mag_hi[k], mag_lo[k], mag_mid[k], v[k]);
}

}  // namespace

void RttyModem::ReceiveBlock(const int16_t* samples, int count) {
    if (count <= 0 || !samples) return;
    for (int done = 0; done < count; done += kRttyChunk)
        RxChunk(this, samples + done, std::min(kRttyChunk, count - done));
}

}  // namespace mt
