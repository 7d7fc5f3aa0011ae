/*
 * Gives the tests repeatable noise, set against an over's own power, and a score for how far
 * received text strays from what was sent. The score is the edit distance divided by the sent
 * length, and the text helpers convert between bytes and UTF-16 units one for one.
 */
#include "support/signal_tools.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace mt::test {

// Power is measured from key_begin up to key_end only, so silence around the over does not lower
// it, yet noise is added in place to the whole vector.
void AddNoise(std::vector<int16_t>& samples, double snr_db, uint32_t seed, size_t key_begin, size_t key_end) {
    key_end = std::min(key_end, samples.size());
    double power = 0;
    for (size_t i = key_begin; i < key_end; ++i) power += double(samples[i]) * samples[i];
    if (key_end > key_begin) power /= double(key_end - key_begin);
    // Noise flat over 0..4000 Hz: the part in 2500 Hz is 2500/4000 of its power.
    double noise_power_2500 = power / std::pow(10.0, snr_db / 10.0);
    // A mean power of 1000000 at 0 dB needs 1600000 over the full band, a sigma of about 1265.
    double sigma = std::sqrt(noise_power_2500 * 4000.0 / 2500.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, sigma);
    for (auto& s : samples) {
        double v = std::lround(s + gauss(rng));
        s = int16_t(std::clamp(v, -32768.0, 32767.0));
    }
}

size_t EditDistance(const std::u16string& a, const std::u16string& b) {
    // Two rows are enough: a row depends only on the one above it, and the swap leaves the
    // finished row in prev.
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

double CharErrorRate(const std::u16string& sent, const std::u16string& received) {
    if (sent.empty()) return received.empty() ? 0.0 : 1.0;
    // Exceeds 1 when enough extra characters are received.
    return double(EditDistance(sent, received)) / double(sent.size());
}

std::u16string U16(const std::string& ascii) {
    std::u16string out;
    for (unsigned char c : ascii) out.push_back(char16_t(c));
    return out;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(char(c & 0xFF));
    return out;
}

std::u16string PrintableAscii() {
    std::u16string s;
    for (char16_t c = 32; c < 127; ++c) s.push_back(c);
    return s;
}

}  // namespace mt::test
