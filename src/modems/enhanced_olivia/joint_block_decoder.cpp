#include "modems/enhanced_olivia/joint_block_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/fixed.h"

namespace mt {

namespace {

// The Walsh transform of the block decoders: butterflies (u, v) -> (u + v, v - u).
void Walsh(float* w, int n) {
    for (int h = 1; h < n; h *= 2)
        for (int s = 0; s < n; s += 2 * h)
            for (int i = 0; i < h; ++i) {
                const float u = w[s + i], v = w[s + h + i];
                w[s + i] = u + v;
                w[s + h + i] = v - u;
            }
}

}  // namespace

JointBlockDecoder::JointBlockDecoder(const OliviaParams& p, const OliviaDecodePlan& plan)
    : plan_(plan), L_(p.block_len), b_(p.bits), T_(p.tones) {
    walsh_.resize(size_t(L_) * L_);
    std::vector<float> unit(static_cast<size_t>(L_));
    for (int j = 0; j < L_; ++j) {
        std::fill(unit.begin(), unit.end(), 0.0f);
        unit[size_t(j)] = 1;
        Walsh(unit.data(), L_);
        for (int r = 0; r < L_; ++r) walsh_[size_t(r * L_ + j)] = int8_t(unit[size_t(r)] > 0 ? 1 : -1);
    }
    // The demodulator's bit pattern of tone t is the Gray decode of t.
    tone_of_.resize(size_t(T_));
    for (int t = 0; t < T_; ++t) tone_of_[size_t(gray_decode8(t))] = uint8_t(t);
    share_.resize(size_t(b_) * kCandidates * L_);
    llr_.resize(size_t(L_) * b_);
    w_.resize(size_t(L_));
    pattern_.resize(size_t(b_ + 1) * L_);
}

void JointBlockDecoder::Decode(const float* metrics, uint8_t* codes) {
    // Bit likelihoods of every symbol: log of the summed tone likelihoods with the
    // bit 0 over those with it 1 (as the demodulator gives the alignment search).
    for (int j = 0; j < L_; ++j) {
        const float* m = metrics + size_t(j) * T_;
        const float top = *std::max_element(m, m + T_);
        for (int q = 0; q < b_; ++q) {
            double s0 = 0, s1 = 0;
            for (int t = 0; t < T_; ++t) ((gray_decode8(t) >> q) & 1 ? s1 : s0) += std::exp(double(m[t] - top));
            llr_[size_t(j * b_ + q)] = float(std::log(s0) - std::log(s1));
        }
    }
    for (int k = 0; k < b_; ++k) Candidates(k, llr_.data());
    best_score_ = -std::numeric_limits<float>::infinity();
    std::fill(pattern_.begin(), pattern_.begin() + L_, uint8_t(0));
    Search(0, metrics);
    for (int k = 0; k < b_; ++k) codes[k] = code_[k][best_choice_[k]];
}

void JointBlockDecoder::Candidates(int k, const float* llr) {
    for (int j = 0; j < L_; ++j) {
        const float v = llr[size_t(j * b_ + plan_.bit[k][j])];
        w_[size_t(j)] = plan_.negate[k][j] ? -v : v;
    }
    Walsh(w_.data(), L_);
    // The strongest codewords, strongest first (of equal ones the lower code): the
    // first is the Walsh decoder's own choice.
    float score[kCandidates];
    uint8_t* code = code_[k];
    int count = 0;
    for (int c = 0; c < 2 * L_; ++c) {
        const float s = c < L_ ? w_[size_t(c)] : -w_[size_t(c - L_)];
        if (count == kCandidates && s <= score[count - 1]) continue;
        int at = count < kCandidates ? count++ : count - 1;
        while (at > 0 && score[at - 1] < s) {
            score[at] = score[at - 1];
            code[at] = code[at - 1];
            --at;
        }
        score[at] = s;
        code[at] = uint8_t(c);
    }
    // Each candidate's chips as bits of the symbols' patterns: chip j of character
    // k is bit (k + j) mod b of symbol j; a positive likelihood is a 0.
    for (int i = 0; i < kCandidates; ++i) {
        const int c = code[i], r = c % L_;
        const int sign = c < L_ ? 1 : -1;
        uint8_t* out = share_.data() + size_t((k * kCandidates + i) * L_);
        for (int j = 0; j < L_; ++j) {
            const int chip = sign * walsh_[size_t(r * L_ + j)] * (plan_.negate[k][j] ? -1 : 1);
            out[j] = uint8_t(chip > 0 ? 0 : 1 << plan_.bit[k][j]);
        }
    }
}

void JointBlockDecoder::Search(int k, const float* metrics) {
    const uint8_t* before = pattern_.data() + size_t(k * L_);
    if (k == b_) {
        float score = 0;
        for (int j = 0; j < L_; ++j) score += metrics[size_t(j * T_ + tone_of_[before[j]])];
        if (score > best_score_) {
            best_score_ = score;
            std::copy(choice_, choice_ + b_, best_choice_);
        }
        return;
    }
    uint8_t* after = pattern_.data() + size_t((k + 1) * L_);
    for (int i = 0; i < kCandidates; ++i) {
        const uint8_t* share = share_.data() + size_t((k * kCandidates + i) * L_);
        for (int j = 0; j < L_; ++j) after[j] = before[j] | share[j];
        choice_[k] = i;
        Search(k + 1, metrics);
    }
}

}  // namespace mt
