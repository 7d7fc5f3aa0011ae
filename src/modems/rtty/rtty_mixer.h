// The RTTY receiver's per-sample work for a whole chunk at a time, in loops the
// compiler spreads over vector lanes, with exactly the arithmetic of the primitives
// it stands for: the mixers (mix_down with nco_sin and nco_cos) and the tone
// envelopes (isqrt32).
#pragma once
#include <cstdint>

namespace mt {

// out_i[n] = (x[n] * nco_sin(p_n)) >> 15, out_q[n] = (x[n] * nco_cos(p_n)) >> 15 with
// 32-bit wrap-around products, p_n = phase + n * step; returns the phase after the
// chunk. A 16-bit sample times a sine within +-32767, shifted by 15, lies within
// +-32767: the results are 16-bit values.
uint32_t rtty_mix_chunk(const int16_t* x, int count, uint32_t phase, uint32_t step, int16_t* out_i, int16_t* out_q);

// mag[n] = isqrt32(i[n]^2 + q[n]^2) with each component first shifted right by 16
// (the squares in 32-bit wrap-around arithmetic), for the tone filters' outputs.
void rtty_magnitudes(const int32_t* i, const int32_t* q, int count, int32_t* mag);

}  // namespace mt
