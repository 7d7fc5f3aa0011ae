// Decodes the b characters of one OLIVIA-family block together from its tone
// likelihoods. Each symbol carries one chip of every character of the block, so
// its tone depends on all of them: decoding each character from bit likelihoods
// alone (what the search over alignments does) throws that dependence away. Here
// each character's strongest few codewords from the bit likelihoods are kept, and
// of every combination of them the one whose tones are the most likely over the
// block wins: the block's maximum-likelihood decision among those candidates.
// Floating point, deterministic for a given input.
#pragma once
#include <cstdint>
#include <vector>

#include "modems/olivia/olivia_decode_fast.h"
#include "modems/olivia/olivia_params.h"

namespace mt {

class JointBlockDecoder {
  public:
    JointBlockDecoder(const OliviaParams& p, const OliviaDecodePlan& plan);
    // metrics: L rows (oldest symbol first) of T tone log-likelihoods against noise
    // alone. Writes the block's b codes (0 .. 2L - 1, as the Walsh decoder numbers
    // them) to codes.
    void Decode(const float* metrics, uint8_t* codes);

    // Codewords kept per character: fewer lose copy near threshold, more gain nothing.
    static constexpr int kCandidates = 4;

  private:
    void Candidates(int k, const float* llr);
    void Search(int k, const float* metrics);

    const OliviaDecodePlan plan_;
    const int L_, b_, T_;
    std::vector<int8_t> walsh_;     // L x L: coefficient r of the transform of unit chip j at [r * L + j]
    std::vector<uint8_t> tone_of_;  // bit pattern of a symbol -> its tone
    // Per character and candidate: its code and, per symbol, its chip's share of the
    // symbol's bit pattern (the chip's bit at its position).
    uint8_t code_[kOliviaMaxBits][kCandidates] = {};
    std::vector<uint8_t> share_;  // b x kCandidates x L
    std::vector<float> llr_, w_;
    std::vector<uint8_t> pattern_;  // b + 1 rows of L: the patterns of the characters chosen so far
    int choice_[kOliviaMaxBits] = {}, best_choice_[kOliviaMaxBits] = {};
    float best_score_ = 0;
};

}  // namespace mt
