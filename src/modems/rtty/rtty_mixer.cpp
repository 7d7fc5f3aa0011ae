#include "modems/rtty/rtty_mixer.h"

#include "dsp/fixed.h"

// Built twice on x86-64 (AVX2, whose gathers read the table for eight samples at
// once, and the baseline) and chosen at start-up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define RTTY_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define RTTY_KERNEL
#endif

namespace mt {
namespace {

// Entry i holds the sine at index i (low half) and at index i + 1 (high half) of the
// 1024-interval turn: the two ends an interpolation needs, read in one load. 1024
// entries plus the quarter turn the cosine reads beyond them.
struct PairTable {
    int32_t v[1024 + 256];
    PairTable() {
        for (int i = 0; i < 1024 + 256; ++i)
            v[i] = int32_t((uint32_t(uint16_t(quarter_sine(i + 1))) << 16) | uint16_t(quarter_sine(i)));
    }
};

const int32_t* pair_table() {
    static const PairTable t;
    return t.v;
}

// nco_sin from a table pair: the interpolation of phase_sine_q29, rounded to Q15
// and limited to +-32767.
inline int32_t sine_from_pair(int32_t pair, int32_t frac) {
    const int32_t s0 = int16_t(pair & 0xFFFF), s1 = pair >> 16;
    int32_t v = (frac * s1 + (16384 - frac) * s0 + 8191) >> 14;
    v = v > 32767 ? 32767 : v;
    return v < -32767 ? -32767 : v;
}

RTTY_KERNEL void mix(const int16_t* __restrict x, int count, uint32_t phase, uint32_t step, const int32_t* __restrict t,
                     int16_t* __restrict out_i, int16_t* __restrict out_q) {
    for (int n = 0; n < count; ++n) {
        const uint32_t p = phase + uint32_t(n) * step;
        const int i0 = int(p >> 22);
        const int32_t frac = int32_t(((p & 0x3FFFFFu) + 127u) >> 8);
        const int32_t s = sine_from_pair(t[i0], frac);
        const int32_t c = sine_from_pair(t[i0 + 256], frac);  // a quarter turn on
        const uint32_t v = uint32_t(int32_t(x[n]));
        out_i[n] = int16_t(int32_t(v * uint32_t(s)) >> 15);
        out_q[n] = int16_t(int32_t(v * uint32_t(c)) >> 15);
    }
}

// isqrt32's restoring square root, one result bit per step, without branches.
RTTY_KERNEL void magnitudes(const int32_t* __restrict i, const int32_t* __restrict q, int count,
                            int32_t* __restrict mag) {
    for (int n = 0; n < count; ++n) {
        const uint32_t a = uint32_t(i[n] >> 16), b = uint32_t(q[n] >> 16);
        uint32_t rem = a * a + b * b;
        uint32_t root = 0;
        for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
            const uint32_t trial = root + bit;
            const uint32_t take = 0u - uint32_t(rem >= trial);
            rem -= trial & take;
            root = (root >> 1) + (bit & take);
        }
        mag[n] = int32_t(root);
    }
}

}  // namespace

void rtty_magnitudes(const int32_t* i, const int32_t* q, int count, int32_t* mag) { magnitudes(i, q, count, mag); }

uint32_t rtty_mix_chunk(const int16_t* x, int count, uint32_t phase, uint32_t step, int16_t* out_i, int16_t* out_q) {
    mix(x, count, phase, step, pair_table(), out_i, out_q);
    return phase + uint32_t(count) * step;
}

}  // namespace mt
