/*
 * Decodes one block for all trial offsets at once, keeping every intermediate value as a row with
 * one entry per lane. olivia_decode_plan must run first: it works out the bit positions and signs
 * that depend only on the mode and submode, and olivia_decode_lanes then reads them for each
 * block. Nothing is kept between blocks, and the results overwrite what the output held.
 */
#include "modems/olivia/olivia_decode_fast.h"

namespace mt {

namespace {

constexpr int kLanes = kOliviaLanes;

// One butterfly across all lanes: (u, v) -> (u + v, v - u).
inline void butterfly(int32_t* __restrict a, int32_t* __restrict b) {
    for (int n = 0; n < kLanes; ++n) {
        int32_t u = a[n], v = b[n];
        a[n] = u + v;
        b[n] = v - u;
    }
}

// Walsh-Hadamard transform of L rows of lanes in place.
template <int L> inline void walsh(int32_t (*w)[kLanes]) {
    for (int h = 1; h < L; h *= 2)
        for (int s = 0; s < L; s += 2 * h)
            for (int i = 0; i < h; ++i) butterfly(w[s + i], w[s + h + i]);
}

template <int L> void decode(const OliviaDecodePlan& plan, const int16_t* window, OliviaLaneResult* out) {
    const int b = plan.bits, c = plan.char_bits;
    alignas(32) int32_t w[L][kLanes];
    alignas(32) int32_t sig[kLanes] = {}, noi[kLanes] = {};
    for (int k = 0; k < b; ++k) {
        // Gather character k's chips (one bit of every symbol) and descramble them.
        for (int j = 0; j < L; ++j) {
            // The L symbols must lie in one unbroken run; the receiver ensures this by writing
            // each symbol twice, L rows apart, in a ring of 2L rows.
            const int16_t* src = window + (j * b + plan.bit[k][j]) * kLanes;
            const int32_t m = plan.negate[k][j];
            // With m = -1 this is ~x + 1, so 300 becomes -300; with m = 0 x is unchanged. In 32
            // bits -32768 can be negated too.
            for (int n = 0; n < kLanes; ++n) w[j][n] = (src[n] ^ m) - m;
        }
        walsh<L>(w);
        // g = w >> c fits in 16 bits (|w| <= L * 32768 = 2^(c+14)). The first
        // position of the largest |g| wins.
        alignas(32) int32_t best[kLanes], where[kLanes], peak[kLanes], energy[kLanes];
        for (int n = 0; n < kLanes; ++n) best[n] = -1, where[n] = 0, peak[n] = 0, energy[n] = 0;
        for (int j = 0; j < L; ++j)
            for (int n = 0; n < kLanes; ++n) {
                int32_t g = w[j][n] >> c;
                int32_t mag = g < 0 ? -g : g;
                // Strictly greater, as in olivia_decode_block: on a tie both must keep the earlier
                // position or their codes would differ.
                bool more = mag > best[n];
                best[n] = more ? mag : best[n];
                where[n] = more ? j : where[n];
                peak[n] = more ? g : peak[n];
                int16_t g16 = static_cast<int16_t>(g);
                energy[n] += (static_cast<int32_t>(g16) * g16) >> (c - 1);
            }
        for (int n = 0; n < kLanes; ++n) {
            out->codes[k][n] = static_cast<uint8_t>(peak[n] >= 0 ? where[n] : where[n] + L);
            // The peak's share is shifted just as it was when added, so it cancels exactly and the
            // noise cannot go below 0.
            noi[n] += energy[n] - ((peak[n] * peak[n]) >> (c - 1));
            sig[n] += best[n];
        }
    }
    for (int n = 0; n < kLanes; ++n) {
        out->signal[n] = sig[n];
        out->noise[n] = noi[n];
    }
}

}  // namespace

void olivia_decode_plan(const OliviaParams& p, OliviaDecodePlan* plan) {
    const int L = p.block_len, b = p.bits;
    plan->block_len = L;
    plan->bits = b;
    plan->char_bits = p.char_bits;
    for (int k = 0; k < b; ++k) {
        int r = (k * p.rotation) % L;
        for (int j = 0; j < L; ++j) {
            plan->bit[k][j] = static_cast<uint8_t>((k + j) % b);
            plan->negate[k][j] = ((p.scramble >> ((r + j) % L)) & 1u) ? -1 : 0;
        }
    }
}

// The block length becomes a template argument, so the loops over L have fixed bounds. A length
// other than 16 or 32 runs as 64.
void olivia_decode_lanes(const OliviaDecodePlan& plan, const int16_t* window, OliviaLaneResult* out) {
    switch (plan.block_len) {
    case 16: decode<16>(plan, window, out); break;
    case 32: decode<32>(plan, window, out); break;
    default: decode<64>(plan, window, out); break;
    }
}

}  // namespace mt
