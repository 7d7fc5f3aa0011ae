// RTTY receiver: one mixer and low-pass per tone, envelope difference, a
// post-detection filter, a sign decision into a ring of decimated decisions and
// an edge-steered character decoder over that ring.
#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"
#include "modems/rtty/rtty_ops.h"

namespace mt {

namespace {

inline int RingAt(const RttyModem* m, int k) { return m->ring[k % kRttyRingLen]; }

}  // namespace

int RttyDecodeRing(RttyModem* m) {
    constexpr int R = kRttyRingLen;
    // Start bit: space at its beginning and at its middle (16 decisions per bit).
    int k = m->ring_pos;
    if (m->ring[k] != 0 || RingAt(m, k + 8) != 0) return 0;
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
                if (j < 8) next = (from + 16 - 1) % R;
                else if (j > 8) next = (from + 16 + 1) % R;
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
        m->frame_error = 0;
        return 1;
    }
    if (m->frame_error) return 0;
    m->frame_error = 1;
    return 1;
}

void RttyRxBlock(Channel* ch, const int16_t* samples, int count) {
    auto* m = static_cast<RttyModem*>(ch->Modem);
    if (!m || count <= 0 || !samples) return;
    const bool mark_upper = m->sub->mark_upper != (ch->Reverse != 0);
    const int half = m->shift >> 1;
    const uint32_t step_hi = uint32_t(ch->RxFreq + half) * kPhasePerSixteenthHz;
    const uint32_t step_lo = uint32_t(ch->RxFreq) * kPhasePerSixteenthHz - uint32_t(half) * kPhasePerSixteenthHz;
    for (int n = 0; n < count; ++n) {
        int32_t hi[2], lo[2];
        mix_down(samples[n], m->phase_hi, hi);
        mix_down(samples[n], m->phase_lo, lo);
        m->phase_hi += step_hi;
        m->phase_lo += step_lo;
        int32_t fh[2], fl[2];
        fir_run_complex(m->filter_hi, hi[0] >> 15, hi[1] >> 15, fh);
        if (!fir_run_complex(m->filter_lo, lo[0] >> 15, lo[1] >> 15, fl)) continue;
        // Tone filter outputs are Q15 sums; >> 16 leaves room for the squares.
        const int32_t ih = fh[0] >> 16, qh = fh[1] >> 16;
        const int32_t il = fl[0] >> 16, ql = fl[1] >> 16;
        const int32_t mag_hi = int32_t(isqrt32(uint32_t(ih) * uint32_t(ih) + uint32_t(qh) * uint32_t(qh)));
        const int32_t mag_lo = int32_t(isqrt32(uint32_t(il) * uint32_t(il) + uint32_t(ql) * uint32_t(ql)));
        int32_t v = 0;
        fir_run_real(m->post_filter, mag_hi - mag_lo, &v);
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
        m->ring[m->ring_pos] = uint8_t(bit);
        m->ring_pos = (m->ring_pos + 1) % kRttyRingLen;
        m->ring_count += 1;
        if (m->ring_count < kRttyRingLen) continue;
        if (RttyDecodeRing(m)) {
            const int c = BaudotTranslate(m->data_bits & 31, &m->rx_shift, m->usos);
            if (c >= 0) ChannelDeliverRx(ch, c);
            m->ring_pos = 0;
            m->ring_count = 0;
        } else {
            m->ring_count -= 1;
        }
    }
}

}  // namespace mt
