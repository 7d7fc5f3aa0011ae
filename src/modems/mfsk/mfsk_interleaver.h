// Diagonal bit interleaver of the MFSK modes: D square matrices of S x S cells
// (D = 10 for MFSK16, 5 for MFSK8 as other stations send it). Forward (transmit)
// delays element r by D*r symbols, reverse (receive) by D*(S-1-r), so every coded
// bit reaches the decoder D*(S-1) symbols after it was sent.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kMfskMaxInterleaverDepth = 10;  // matrices
inline constexpr int kMfskMaxBits = 5;               // largest S (MFSK8)

struct MfskInterleaver {
    int size = 0;       // S, bits per symbol
    int depth = 0;      // D, matrices
    int reverse = 0;    // 0 forward (transmit), 1 reverse (receive)
    uint8_t empty = 0;  // value of a cell that holds nothing yet
    uint8_t cells[kMfskMaxInterleaverDepth][kMfskMaxBits][kMfskMaxBits] = {};
};

// size 1..kMfskMaxBits, depth 1..kMfskMaxInterleaverDepth; every cell holds `empty`: 0 for the transmit bits, and
// 128 (no information) for received soft bits, so that a new receiver feeds its
// decoders nothing rather than 30 or 40 symbols of sure zeros.
void mfsk_interleaver_init(MfskInterleaver* il, int size, int depth, int reverse, uint8_t empty);
void mfsk_interleaver_clear(MfskInterleaver* il);  // every cell back to `empty`
// Passes the S elements of v (bits or soft bits) through the D matrices in place.
void mfsk_interleave(MfskInterleaver* il, uint8_t* v);

}  // namespace mt
