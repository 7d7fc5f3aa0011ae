/*
 * Spreads the bits of a symbol over time by passing them through a chain of shifting matrices,
 * each fed by the one before. Init sets the dimensions that the later passes rely on.
 */
#include "modems/mfsk/mfsk_interleaver.h"

#include <cstring>

namespace mt {

void mfsk_interleaver_init(MfskInterleaver* il, int size, int depth, int reverse, uint8_t empty) {
    il->size = size;
    il->depth = depth;
    il->reverse = reverse ? 1 : 0;
    il->empty = empty;
    mfsk_interleaver_clear(il);
}

void mfsk_interleaver_clear(MfskInterleaver* il) { std::memset(il->cells, il->empty, sizeof il->cells); }

void mfsk_interleave(MfskInterleaver* il, uint8_t* v) {
    const int s = il->size;
    for (int m = 0; m < il->depth; ++m) {
        for (int r = 0; r < s; ++r) {
            uint8_t* row = il->cells[m][r];
            for (int c = 0; c < s - 1; ++c) row[c] = row[c + 1];  // one column to the left
            row[s - 1] = v[r];
        }
        // Forward reads the anti-diagonal, reverse the diagonal.
        for (int r = 0; r < s; ++r) v[r] = il->cells[m][r][il->reverse ? r : s - 1 - r];
    }
}

}  // namespace mt
