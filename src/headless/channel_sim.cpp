/*
 * Prepares 16-bit sample buffers for noisy reception trials and scores the text that comes out.
 * The non-silent span of a signal gives its mean power, which sets the level of seeded Gaussian
 * noise for a wanted signal-to-noise ratio in 2500 Hz. The text scores rest on edit distance,
 * taken over the whole received text or over its best matching stretch.
 */
#include "headless/channel_sim.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace mt {

// The range is half-open and keeps zeros inside the signal: {0, 5, 0, -3, 0} gives 1 and 4. An
// all-zero buffer gives an empty range at its end, for which MeanPower returns 0.
void KeyedRange(const std::vector<int16_t>& s, size_t* begin, size_t* end) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == 0) ++b;
    while (e > b && s[e - 1] == 0) --e;
    *begin = b;
    *end = e;
}

double MeanPower(const std::vector<int16_t>& s, size_t begin, size_t end) {
    end = std::min(end, s.size());
    if (end <= begin) return 0;
    double p = 0;
    for (size_t i = begin; i < end; ++i) p += double(s[i]) * s[i];
    return p / double(end - begin);
}

void AddWhiteNoise(std::vector<int16_t>& samples, double signal_power, double snr_db, uint32_t seed, int rate) {
    // The noise is flat over 0..rate/2; the part of it inside 2500 Hz is 2500/(rate/2).
    double noise_in_2500 = signal_power / std::pow(10.0, snr_db / 10.0);
    // At rate 8000 the noise spans 4000 Hz, so its total power is 1.6 times the part inside 2500
    // Hz.
    double sigma = std::sqrt(noise_in_2500 * (rate / 2.0) / 2500.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, sigma);
    for (auto& s : samples) {
        double v = std::round(double(s) + gauss(rng));
        s = int16_t(std::clamp(v, -32768.0, 32767.0));
    }
}

void AddNoiseWithHeadroom(std::vector<int16_t>& samples, size_t key_begin, size_t key_end, double snr_db, uint32_t seed,
                          int rate) {
    double power = MeanPower(samples, key_begin, key_end);
    double sigma = std::sqrt(power / std::pow(10.0, snr_db / 10.0) * (rate / 2.0) / 2500.0);
    // Five standard deviations of noise just reach full scale, so clipping of noise peaks stays
    // rare.
    const double kMaxSigma = 32767.0 / 5.0;
    if (sigma > kMaxSigma) {
        double scale = kMaxSigma / sigma;
        for (auto& s : samples) s = int16_t(std::lround(s * scale));
        // The power must be measured again after scaling, or the noise would be set for the louder
        // signal and miss the ratio.
        power = MeanPower(samples, key_begin, key_end);
    }
    AddWhiteNoise(samples, power, snr_db, seed, rate);
}

size_t EditDistance(const std::u16string& a, const std::u16string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row moves to prev, so the result is read from there, even when a is empty
        // and the loop never runs.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

double CharErrorRate(const std::u16string& sent, const std::u16string& received) {
    if (sent.empty()) return received.empty() ? 0.0 : 1.0;
    // Extra characters can push the rate above 1: "a" received as "abc" gives 2.
    return double(EditDistance(sent, received)) / double(sent.size());
}

double StretchErrorRate(const std::u16string& sent, const std::u16string& received) {
    if (sent.empty()) return 0.0;
    // Row j: the best alignment of sent[0, i) ending at received position j, free to
    // start anywhere in the received text.
    std::vector<size_t> prev(received.size() + 1, 0), cur(received.size() + 1);
    for (size_t i = 1; i <= sent.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= received.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (sent[i - 1] == received[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    // Taking the smallest entry leaves text after the match uncharged: "CQ" within "xxCQyy" scores
    // 0. Entry 0 equals the sent length, so the rate never exceeds 1.
    return double(*std::min_element(prev.begin(), prev.end())) / double(sent.size());
}

}  // namespace mt
