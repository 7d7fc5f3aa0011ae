#include "modems/enhanced_olivia/enhanced_olivia_rx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "dsp/fixed.h"
#include "modems/olivia/olivia_code.h"

namespace mt {

namespace {

constexpr int kK = kEnhOliviaPhases;
constexpr int kM = kEnhOliviaMargin;
constexpr int kOff = kEnhOliviaOffsets;
constexpr int kLanes = kEnhOliviaLanes;
constexpr int kTableBits = 12;
// The likelihood of a tone is that of a non-coherent tone detector, ln I0(2
// sqrt(rho E / noise)), with the per-symbol signal-to-noise ratio rho taken as
// that of the modes near their threshold (tuned: 1 to 3 are alike, the square law
// E / noise is a little worse).
constexpr double kToneSnr = 2.0;
// Blocks after the printed one that its alignment is chosen on (as many before it
// and more).
constexpr int kFuture = 3;
constexpr float kMaxMetric = 60.0f;  // exp() of it stays far inside float range
// The running noise estimate follows over this many spectra.
constexpr double kNoiseFollow = 16.0;

// The largest Walsh magnitude over the rms of the other coefficients when the
// block holds noise alone (Gaussian chips): its mean and standard deviation per
// block length, from a simulation of 200000 blocks each.
struct NoiseRatio {
    float mean, spread;
};
NoiseRatio noise_ratio_for(int L) {
    switch (L) {
    case 16: return {2.454f, 0.557f};
    case 32: return {2.586f, 0.468f};
    default: return {2.744f, 0.419f};
    }
}

void fft(float* re, float* im, int n, const float* tw_re, const float* tw_im, const int* bitrev) {
    for (int i = 0; i < n; ++i) {
        const int j = bitrev[i];
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int len = 2; len <= n; len <<= 1) {
        const int half = len >> 1, step = n / len;
        for (int s = 0; s < n; s += len)
            for (int k = 0; k < half; ++k) {
                const float wr = tw_re[k * step], wi = tw_im[k * step];
                const int a = s + k, b = a + half;
                const float xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - xr;
                im[b] = im[a] - xi;
                re[a] += xr;
                im[a] += xi;
            }
    }
}

template <int L> [[gnu::always_inline]] inline void walsh(float (*w)[kLanes]) {
    for (int h = 1; h < L; h *= 2)
        for (int s = 0; s < L; s += 2 * h)
            for (int i = 0; i < h; ++i) {
                float* __restrict a = w[s + i];
                float* __restrict b = w[s + h + i];
                for (int n = 0; n < kLanes; ++n) {
                    const float u = a[n], v = b[n];
                    a[n] = u + v;
                    b[n] = v - u;
                }
            }
}

// Decodes character k of every lane from the window of L symbols: its code, and
// the Walsh peak over the rms of the other coefficients (floor, what noise gives,
// when the window holds nothing: digital silence).
template <int L>
[[gnu::always_inline]] inline void decode_char(const OliviaDecodePlan& plan, const float* window, int k, float floor,
                                               uint8_t* codes, float* ratio) {
    const int b = plan.bits;
    alignas(32) float w[L][kLanes];
    for (int j = 0; j < L; ++j) {
        const float* src = window + (j * b + plan.bit[k][j]) * kLanes;
        const float sign = plan.negate[k][j] ? -1.0f : 1.0f;
        for (int n = 0; n < kLanes; ++n) w[j][n] = src[n] * sign;
    }
    walsh<L>(w);
    // The largest magnitude is searched on the bit patterns (for magnitudes their
    // order as integers is that of the values), which run as vector operations
    // across the lanes; the first position of the largest wins.
    alignas(32) int32_t best_bits[kLanes], peak_bits[kLanes], where[kLanes];
    alignas(32) float energy[kLanes];
    for (int n = 0; n < kLanes; ++n) best_bits[n] = -1, peak_bits[n] = 0, where[n] = 0, energy[n] = 0;
    for (int j = 0; j < L; ++j)
        for (int n = 0; n < kLanes; ++n) {
            const int32_t g = std::bit_cast<int32_t>(w[j][n]), mag = g & 0x7FFFFFFF;
            const bool more = mag > best_bits[n];
            best_bits[n] = more ? mag : best_bits[n];
            peak_bits[n] = more ? g : peak_bits[n];
            where[n] = more ? j : where[n];
        }
    for (int j = 0; j < L; ++j)
        for (int n = 0; n < kLanes; ++n) energy[n] += w[j][n] * w[j][n];
    float best[kLanes];
    for (int n = 0; n < kLanes; ++n) best[n] = std::bit_cast<float>(best_bits[n]);
    for (int n = 0; n < kOff; ++n) {
        const bool negative = peak_bits[n] < 0 && (peak_bits[n] & 0x7FFFFFFF) != 0;
        codes[n] = static_cast<uint8_t>(negative ? where[n] + L : where[n]);
        const float rest = (energy[n] - best[n] * best[n]) / static_cast<float>(L - 1);
        ratio[n] = rest > 0 ? best[n] / std::sqrt(rest) : floor;
    }
}

// Character k of every lane. Built for the wider vectors as well where the
// processor has them: the same lane-wise operations in the same order, so the
// results do not depend on which runs.
[[gnu::target_clones("avx2", "default")]] void decode_lanes(const OliviaDecodePlan& plan, const float* window, int k,
                                                            float floor, uint8_t* codes, float* ratio) {
    switch (plan.block_len) {
    case 16: decode_char<16>(plan, window, k, floor, codes, ratio); break;
    case 32: decode_char<32>(plan, window, k, floor, codes, ratio); break;
    default: decode_char<64>(plan, window, k, floor, codes, ratio); break;
    }
}

}  // namespace

float EnhancedOliviaRx::SquelchFigure(int level) {
    // Noise alone: the best of all alignments and offsets, judged on the four
    // blocks from and up to each, averages about 1.0 to 1.5 in every mode and
    // reached 3.7 in fifteen minutes at most (RTTYM 4-250); level 50 (4.2) lies
    // above that.
    level = std::clamp(level, 0, 100);
    return 2.2f + 0.04f * static_cast<float>(level);
}

std::unique_ptr<EnhancedOliviaRx> EnhancedOliviaRx::Make(const OliviaParams& p) {
    if (p.tones < 2 || p.fft_len < 16 || p.block_len < 16) return nullptr;
    try {
        return std::unique_ptr<EnhancedOliviaRx>(new EnhancedOliviaRx(p));
    } catch (const std::bad_alloc&) { return nullptr; }
}

EnhancedOliviaRx::EnhancedOliviaRx(const OliviaParams& p) : p_(p) {
    N_ = p.fft_len;
    hop_ = N_ / (2 * kK);
    slots_ = kK * p.block_len;
    energy_len_ = 2 * (p.tones + kM) - 1;
    // The alignment is chosen on the blocks around the printed one: 8 of the long
    // OLIVIA blocks, 12 of the shorter ones (more, to the same effect, only slow
    // down a new over's first characters).
    blocks_ = p.block_len == 64 ? 8 : 12;
    const NoiseRatio nr = noise_ratio_for(p.block_len);
    noise_floor_ = nr.mean;
    // Each character's excess in units of the noise spread, the sum over sqrt(b):
    // noise alone gives block figures of mean 0 and deviation 1 in every mode.
    figure_scale_ = 1.0f / (nr.spread * std::sqrt(static_cast<float>(p.bits)));
    const double pi = 3.14159265358979323846;
    cos_table_.resize(1u << kTableBits);
    for (size_t i = 0; i < cos_table_.size(); ++i)
        cos_table_[i] = static_cast<float>(std::cos(2.0 * pi * static_cast<double>(i) / (1u << kTableBits)));
    ring_re_.assign(N_, 0.0f);
    ring_im_.assign(N_, 0.0f);
    std::vector<int16_t> shape(N_);
    olivia_shape_q15(N_, 1.0, shape.data());
    window_.resize(N_);
    for (int n = 0; n < N_; ++n) window_[n] = static_cast<float>(shape[n]) / 32767.0f;
    fft_re_.assign(N_, 0.0f);
    fft_im_.assign(N_, 0.0f);
    tw_re_.resize(N_ / 2);
    tw_im_.resize(N_ / 2);
    for (int k = 0; k < N_ / 2; ++k) {
        tw_re_[k] = static_cast<float>(std::cos(-2.0 * pi * k / N_));
        tw_im_[k] = static_cast<float>(std::sin(-2.0 * pi * k / N_));
    }
    bitrev_.resize(N_);
    for (int i = 0; i < N_; ++i) {
        int r = 0;
        for (int b = 0; b < p.fft_log2; ++b)
            if (i & (1 << b)) r |= 1 << (p.fft_log2 - 1 - b);
        bitrev_[i] = r;
    }
    energy_.assign(energy_len_, 0.0f);
    expo_.assign(energy_len_, 0.0f);
    inv_gray_.resize(p.tones);
    for (int t = 0; t < p.tones; ++t) inv_gray_[t] = static_cast<uint8_t>(gray_decode8(t));
    olivia_decode_plan(p, &plan_);
    joint_ = std::make_unique<JointBlockDecoder>(p, plan_);
    joint_metrics_.assign(static_cast<size_t>(p.block_len) * p.tones, 0.0f);
    // The printed block ended kFuture blocks and half a block before the newest symbol.
    history_ = (kFuture + 2) * p.block_len;
    const size_t row = static_cast<size_t>(p.bits) * kLanes;
    for (auto& s : streams_) {
        s.llr.assign(2 * p.block_len * row, 0.0f);
        s.metrics.assign(static_cast<size_t>(history_) * energy_len_, 0.0f);
    }
    const size_t entries = static_cast<size_t>(slots_) * blocks_;
    hist_codes_.assign(entries * kOff, 0);
    block_fig_.assign(entries * kOff, 0.0f);
    hist_silent_.assign(entries, 0);
    hist_index_.assign(slots_, 0);
    Reset();
}

void EnhancedOliviaRx::Configure(int rx_freq, bool reverse, float threshold) {
    threshold_ = threshold;
    if (rx_freq == rx_freq_ && reverse == reverse_) return;
    rx_freq_ = rx_freq;
    reverse_ = reverse;
    // Bin 0 of the mixed signal: tone 0's frequency less the margin. Reversed, tone
    // 0 is the highest: bin 0 is then the highest tone plus the margin, and the
    // range is read downwards from it (negative bins).
    const double bin = 8000.0 / N_;
    const double centre = rx_freq / 16.0;
    const double reach = (p_.tones - 1) * bin + kM * bin;
    const double f = reverse_ ? centre + reach : centre - reach;
    const double turns = f / 8000.0;
    const double frac = turns - std::floor(turns);
    mix_inc_ = static_cast<uint32_t>(static_cast<uint64_t>(std::llround(frac * 4294967296.0)) & 0xFFFFFFFFu);
}

void EnhancedOliviaRx::Reset() {
    std::fill(ring_re_.begin(), ring_re_.end(), 0.0f);
    std::fill(ring_im_.begin(), ring_im_.end(), 0.0f);
    ring_pos_ = hop_fill_ = hop_count_ = 0;
    zero_run_ = N_;
    noise_ = 0;
    noise_valid_ = false;
    const int L = p_.block_len;
    const uint64_t all = L == 64 ? ~uint64_t{0} : (uint64_t{1} << L) - 1;
    for (auto& s : streams_) {
        std::fill(s.llr.begin(), s.llr.end(), 0.0f);
        s.pos = 0;
        s.silent = all;
        std::fill(s.metrics.begin(), s.metrics.end(), 0.0f);
        s.written = 0;
    }
    std::fill(hist_codes_.begin(), hist_codes_.end(), 0);
    std::fill(block_fig_.begin(), block_fig_.end(), 0.0f);
    std::fill(hist_silent_.begin(), hist_silent_.end(), 1);
    std::fill(hist_index_.begin(), hist_index_.end(), 0);
    slot_ = best_slot_ = best_offset_ = 0;
    best_total_ = 0;
    last_judged_ = 0;
    last_was_signal_ = false;
    rx_shift_ = kShiftLetters;
}

void EnhancedOliviaRx::Process(const int16_t* samples, int count, std::vector<int>* out) {
    const uint32_t shift = 32 - kTableBits;
    const uint32_t quarter = 1u << (kTableBits - 2);
    const uint32_t mask = (1u << kTableBits) - 1;
    const float* table = cos_table_.data();
    for (int i = 0; i < count; ++i) {
        const int16_t x = samples[i];
        zero_run_ = x != 0 ? 0 : std::min(zero_run_ + 1, N_);
        // x e^(-j phase): the band moves down so that bin 0 is the search range's bottom.
        const uint32_t idx = mix_phase_ >> shift;
        const float c = table[idx], s = table[(idx - quarter) & mask];
        const float v = static_cast<float>(x);
        ring_re_[ring_pos_] = v * c;
        ring_im_[ring_pos_] = -v * s;
        mix_phase_ += mix_inc_;
        ring_pos_ = (ring_pos_ + 1) & (N_ - 1);
        if (++hop_fill_ == hop_) {
            hop_fill_ = 0;
            Hop(out);
        }
    }
}

void EnhancedOliviaRx::Hop(std::vector<int>* out) {
    const int phase = slot_ % kK;
    silent_now_ = zero_run_ == N_;
    Demodulate(phase);
    Decode(phase, out);
    slot_ = (slot_ + 1) % slots_;
}

void EnhancedOliviaRx::Demodulate(int phase) {
    const int N = N_, b = p_.bits, T = p_.tones, L = p_.block_len;
    // The window over the ring, oldest sample first.
    const int first = N - ring_pos_;
    for (int n = 0; n < first; ++n) {
        fft_re_[n] = ring_re_[ring_pos_ + n] * window_[n];
        fft_im_[n] = ring_im_[ring_pos_ + n] * window_[n];
    }
    for (int n = first; n < N; ++n) {
        fft_re_[n] = ring_re_[n - first] * window_[n];
        fft_im_[n] = ring_im_[n - first] * window_[n];
    }
    fft(fft_re_.data(), fft_im_.data(), N, tw_re_.data(), tw_im_.data(), bitrev_.data());
    // Reversed, the range runs down from bin 0 through the negative bins.
    const int E = energy_len_;
    for (int j = 0; j < E; ++j) {
        const int k = reverse_ ? (N - j) & (N - 1) : j;
        const float re = fft_re_[k], im = fft_im_[k];
        energy_[j] = re * re + im * im;
    }

    // Noise per bin: the mean of the range without its three strongest bins (a
    // tone and its neighbours), followed over kNoiseFollow spectra.
    float top[3] = {-1, -1, -1};
    double sum = 0;
    for (int j = 0; j < E; ++j) {
        const float e = energy_[j];
        sum += e;
        if (e > top[2]) {
            top[2] = e;
            if (top[2] > top[1]) std::swap(top[1], top[2]);
            if (top[1] > top[0]) std::swap(top[0], top[1]);
        }
    }
    const double est = (sum - top[0] - top[1] - top[2]) / (E - 3);
    if (est > 0) {
        noise_ = noise_valid_ ? noise_ + (est - noise_) / kNoiseFollow : est;
        noise_valid_ = true;
    }

    Stream& s = streams_[phase];
    const uint64_t keep = L == 64 ? ~uint64_t{0} : (uint64_t{1} << L) - 1;
    s.silent = ((s.silent << 1) | (silent_now_ ? 1u : 0u)) & keep;
    const size_t row = static_cast<size_t>(b) * kLanes;
    float* newest = s.llr.data() + s.pos * row;
    float* twin = s.llr.data() + (s.pos + L) * row;
    float* metric = s.metrics.data() + static_cast<size_t>(s.written % static_cast<uint32_t>(history_)) * E;
    ++s.written;
    if (!noise_valid_ || noise_ <= 0 || silent_now_) {
        for (size_t q = 0; q < row; ++q) newest[q] = twin[q] = 0.0f;
        std::fill(metric, metric + E, 0.0f);
    } else {
        const float scale = static_cast<float>(4.0 * kToneSnr / noise_);
        // ln I0(x) as sqrt(4 + x^2) - 2 (within 0.1 of it for every x), with
        // x^2 = 4 rho E / noise.
        for (int j = 0; j < E; ++j) {
            metric[j] = std::min(std::sqrt(4.0f + energy_[j] * scale) - 2.0f, kMaxMetric);
            expo_[j] = std::exp(metric[j]);
        }
        for (int i = 0; i < kOff; ++i) {
            float s0[kOliviaMaxBits] = {}, s1[kOliviaMaxBits] = {};
            for (int t = 0; t < T; ++t) {
                const float e = expo_[i + 2 * t];
                const int v = inv_gray_[t];
                for (int q = 0; q < b; ++q) ((v >> q) & 1 ? s1[q] : s0[q]) += e;
            }
            for (int q = 0; q < b; ++q) {
                const float llr = std::log(s0[q]) - std::log(s1[q]);
                newest[q * kLanes + i] = twin[q * kLanes + i] = llr;
            }
        }
    }
    s.pos = (s.pos + 1) % L;
}

void EnhancedOliviaRx::Decode(int phase, std::vector<int>* out) {
    const int b = p_.bits, L = p_.block_len;
    const int P = slot_;
    Stream& s = streams_[phase];
    const float* window = s.llr.data() + static_cast<size_t>(s.pos) * b * kLanes;

    const int hi = hist_index_[P];
    const size_t entry = static_cast<size_t>(P) * blocks_ + hi;
    uint64_t* codes_out = hist_codes_.data() + entry * kOff;
    float* fig = block_fig_.data() + entry * kOff;
    for (int i = 0; i < kOff; ++i) codes_out[i] = 0, fig[i] = 0;
    for (int k = 0; k < b; ++k) {
        uint8_t codes[kLanes];
        float ratio[kLanes];
        decode_lanes(plan_, window, k, noise_floor_, codes, ratio);
        for (int i = 0; i < kOff; ++i) {
            codes_out[i] |= static_cast<uint64_t>(codes[i]) << (8 * k);
            fig[i] += (ratio[i] - noise_floor_) * figure_scale_;
        }
    }
    hist_silent_[entry] = std::popcount(s.silent) > L / 2;

    // The slot's whole history per offset (the blocks around the one it prints
    // next); the strongest offset of this slot.
    const float* slot_figs = block_fig_.data() + static_cast<size_t>(P) * blocks_ * kOff;
    float step_max = -std::numeric_limits<float>::infinity();
    int step_offset = 0;
    for (int i = 0; i < kOff; ++i) {
        float total = 0;
        for (int e = 0; e < blocks_; ++e) total += slot_figs[e * kOff + i];
        if (total > step_max) {
            step_max = total;
            step_offset = i;
        }
    }
    hist_index_[P] = static_cast<uint8_t>((hi + 1) % blocks_);
    if (P == best_slot_) {
        best_total_ = step_max;
        best_offset_ = step_offset;
    } else if (step_max > best_total_) {
        best_slot_ = P;
        best_total_ = step_max;
        best_offset_ = step_offset;
    }

    // Half a block period after the best slot was visited, the block kFuture
    // blocks before its newest is judged and printed: its alignment was chosen
    // on the blocks before and after it.
    if ((P - best_slot_ + slots_) % slots_ != slots_ / 2) return;
    const int bs = best_slot_, off = best_offset_;
    const int newest = (hist_index_[bs] + blocks_ - 1) % blocks_;
    const int target = (newest + blocks_ - kFuture) % blocks_;
    const size_t at = static_cast<size_t>(bs) * blocks_ + target;
    const float* bs_figs = block_fig_.data() + static_cast<size_t>(bs) * blocks_ * kOff;
    // The four blocks from it and the four up to it.
    float from = 0, up = 0;
    for (int e = 0; e <= kFuture; ++e) {
        from += bs_figs[((target + e) % blocks_) * kOff + off];
        up += bs_figs[((target + blocks_ - e) % blocks_) * kOff + off];
    }
    from /= kFuture + 1;
    up /= kFuture + 1;
    const float own = bs_figs[target * kOff + off];
    // Inside an over both integrations holding the block carry signal: when they
    // agree (within a factor of two) their mean counts, otherwise the weaker. At
    // an over's edge one of them holds noise: the stronger counts there, but no
    // more than the block's own figure raised by a fifth, and only when that own
    // figure is at least a quarter of it; a noise block beside an over does not
    // take the over's figure.
    const float stronger = std::max(from, up), weaker = std::min(from, up);
    const float inside = stronger <= 2 * weaker ? (from + up) / 2 : weaker;
    const float edge = 4 * own >= stronger ? std::min(stronger, own * 1.2f) : 0.0f;
    last_judged_ = std::max(inside, edge);
    const bool signal = last_judged_ >= SquelchFigure(50);
    if (signal && !last_was_signal_) rx_shift_ = kShiftLetters;
    last_was_signal_ = signal;
    if (hist_silent_[at] || last_judged_ < threshold_) return;
    const uint64_t packed = JointCodes(bs % kK, off, hist_codes_[at * kOff + off]);
    for (int k = 0; k < b; ++k) {
        const int ch = olivia_decode_code(p_.mode, static_cast<int>((packed >> (8 * k)) & 0x7F), &rx_shift_);
        if (ch >= 0) out->push_back(ch);
    }
}

uint64_t EnhancedOliviaRx::JointCodes(int phase, int offset, uint64_t packed) {
    // Called half a block after the printed block's slot was last decoded: its L
    // symbols end kFuture blocks and half a block before this phase's newest.
    const int L = p_.block_len, T = p_.tones, E = energy_len_;
    const Stream& s = streams_[phase];
    const uint32_t back = static_cast<uint32_t>(L / 2 + (kFuture + 1) * L);
    if (s.written < back) return packed;
    const uint32_t first = s.written - back;
    for (int j = 0; j < L; ++j) {
        const float* row = s.metrics.data() + static_cast<size_t>((first + j) % static_cast<uint32_t>(history_)) * E;
        for (int t = 0; t < T; ++t) joint_metrics_[static_cast<size_t>(j * T + t)] = row[offset + 2 * t];
    }
    uint8_t codes[kOliviaMaxBits];
    joint_->Decode(joint_metrics_.data(), codes);
    uint64_t out = 0;
    for (int k = 0; k < p_.bits; ++k) out |= static_cast<uint64_t>(codes[k]) << (8 * k);
    return out;
}

}  // namespace mt
