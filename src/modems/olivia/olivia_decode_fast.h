// The receiver's block decoders: the 17 decoders of one phase (one per trial
// offset) run side by side, lane i holding offset i, so that every step of the
// block decode is one vector operation across the offsets. The arithmetic of each
// lane is exactly that of olivia_decode_block.
#pragma once
#include <cstdint>

#include "modems/olivia/olivia_params.h"

namespace mt {

// The 17 trial offsets padded to a whole number of 4-lane vectors; the padding
// lanes hold zero soft values and are never read.
inline constexpr int kOliviaLanes = 20;

struct OliviaDecodePlan {
    int block_len = 0, bits = 0, char_bits = 0;
    // Character k, chip j: the bit of symbol j that carries it ((k + j) mod b) and
    // the descrambling sign as a mask (0 keeps, -1 negates).
    uint8_t bit[kOliviaMaxBits][kOliviaMaxBlock];
    int32_t negate[kOliviaMaxBits][kOliviaMaxBlock];
};

// The results of one decode of every lane.
struct OliviaLaneResult {
    uint8_t codes[kOliviaMaxBits][kOliviaLanes];
    int32_t signal[kOliviaLanes];
    int32_t noise[kOliviaLanes];
};

void olivia_decode_plan(const OliviaParams& p, OliviaDecodePlan* plan);

// Decodes the L symbols at window (oldest first; symbol j's soft value of bit q
// for lane i at window[(j * b + q) * kOliviaLanes + i]) in every lane: b codes,
// and the block's signal and noise sums starting from 0.
void olivia_decode_lanes(const OliviaDecodePlan& plan, const int16_t* window, OliviaLaneResult* out);

}  // namespace mt
