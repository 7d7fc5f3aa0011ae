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
    int size = 0;       // S, bits per symbol
    int reverse = 0;    // 0 forward (transmit), 1 reverse (receive)
    uint8_t empty = 0;  // value of a cell that holds nothing yet
    uint8_t cells[kMfskInterleaverDepth][kMfskMaxBits][kMfskMaxBits] = {};
};

// size 1..kMfskMaxBits; every cell holds `empty`: 0 for the transmit bits, and
// 128 (no information) for received soft bits, so that a new receiver feeds its
// decoders nothing rather than 30 or 40 symbols of sure zeros.
void mfsk_interleaver_init(MfskInterleaver* il, int size, int reverse, uint8_t empty);
void mfsk_interleaver_clear(MfskInterleaver* il);  // every cell back to `empty`
// Passes the S elements of v (bits or soft bits) through the ten matrices in place.
void mfsk_interleave(MfskInterleaver* il, uint8_t* v);

}  // namespace mt
