// Diagonal bit interleaver of the MFSK modes: ten square matrices of S x S cells.
// Forward (transmit) delays element r by 10*r symbols, reverse (receive) by
// 10*(S-1-r), so every coded bit reaches the decoder 10*(S-1) symbols after it
// was sent.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kMfskInterleaverDepth = 10;  // matrices
inline constexpr int kMfskMaxBits = 5;            // largest S (MFSK8)

struct MfskInterleaver {
    int size = 0;      // S, bits per symbol
    int reverse = 0;   // 0 forward (transmit), 1 reverse (receive)
    uint8_t cells[kMfskInterleaverDepth][kMfskMaxBits][kMfskMaxBits] = {};
};

// size 1..kMfskMaxBits; all cells zero.
void mfsk_interleaver_init(MfskInterleaver* il, int size, int reverse);
void mfsk_interleaver_clear(MfskInterleaver* il);
// Passes the S elements of v (bits or soft bits) through the ten matrices in place.
void mfsk_interleave(MfskInterleaver* il, uint8_t* v);

}  // namespace mt
