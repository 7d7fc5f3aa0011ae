// The receiver's mixer for a whole block: the same products as mix_down with the
// oscillator's sine and cosine taken from one table walk per sample (bit-exact with
// nco_sin of the phase and of the phase plus a quarter turn).
#pragma once
#include <cstdint>

namespace mt {

// sin and cos of phase, Q15 limited to +-32767, exactly nco_sin(phase) and
// nco_sin(phase + 0x40000000).
struct PskSinCos {
    int s, c;
};
PskSinCos psk_nco_sincos(uint32_t phase);

// The quarter-wave sine unrolled over 1024 + 257 indices, so that index i0 + 1 and
// i0 + 257 (a quarter turn on) read without wrapping or mirroring. Built once.
const int16_t* psk_sine_turn();

inline PskSinCos psk_nco_sincos_table(const int16_t* t, uint32_t phase) {
    const int i0 = int(phase >> 22);
    const int frac = int(((phase & 0x3FFFFFu) + 127u) >> 8);  // Q14 interpolation weight
    int s = (frac * t[i0 + 1] + (16384 - frac) * t[i0] + 8191) >> 14;
    int c = (frac * t[i0 + 257] + (16384 - frac) * t[i0 + 256] + 8191) >> 14;
    s = s > 32767 ? 32767 : s < -32767 ? -32767 : s;
    c = c > 32767 ? 32767 : c < -32767 ? -32767 : c;
    return {s, c};
}

}  // namespace mt
