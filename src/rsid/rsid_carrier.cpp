// The carrier of an identified burst, estimated between the detector's bins from the
// power spectra of its symbols.
#include <algorithm>

#include "dsp/fixed.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

constexpr int kBins = 1024;
constexpr int kEarly = 0, kMatched = 1, kLate = 2;

inline int64_t Amplitude(const uint32_t* p, int bin) { return bin >= 1 && bin < kBins ? isqrt32(p[bin]) : 0; }

// The amplitude of symbol j's tone in one of its spectra: its bin and the two beside it
// (the 1024 samples of a symbol in 2048 points make a tone two bins wide).
int64_t ToneAmplitude(const uint32_t* p, int k) { return Amplitude(p, k - 1) + Amplitude(p, k) + Amplitude(p, k + 1); }

// A tone's amplitude x bins from its centre: |sin(pi x / 2) / (pi x / 2)| (x within 2).
constexpr double Lobe(double x) {
    constexpr double kPi = 3.14159265358979323846;
    if (x < 0) x = -x;
    return x == 0 ? 1.0 : const_sin(kPi * x / 2) / (kPi * x / 2);
}
// Where a parabola through three bins of that lobe puts a tone d bins off the middle one.
constexpr double ParabolaOf(double d) {
    const double a = Lobe(-1 - d), b = Lobe(-d), c = Lobe(1 - d);
    return (c - a) / (2 * (2 * b - a - c));
}
// The parabola falls short of the tone's true place (by up to 0.025 bin): for each
// place it reports, k / 32 bin (k = 0..16), the true one in 1/1024 bin.
struct LobeTable {
    int v[17];
};
constexpr LobeTable MakeLobeTable() {
    LobeTable t{};
    for (int k = 0; k <= 16; ++k) {
        double lo = 0, hi = 0.5;
        for (int i = 0; i < 50; ++i) {
            const double mid = (lo + hi) / 2;
            (ParabolaOf(mid) < k / 32.0 ? lo : hi) = mid;
        }
        t.v[k] = static_cast<int>(lo * 1024 + 0.5);
    }
    return t;
}
constexpr LobeTable kLobe = MakeLobeTable();

// The true place of a tone, 1/1024 bin from the middle bin, that a parabola puts at
// e/1024 bin (within half a bin).
int64_t LobePlace(int64_t e) {
    const int64_t m = std::min<int64_t>(e < 0 ? -e : e, 512);
    const int k = static_cast<int>(m / 32), r = static_cast<int>(m % 32);
    const int64_t v = k == 16 ? kLobe.v[16] : kLobe.v[k] + ((kLobe.v[k + 1] - kLobe.v[k]) * r + 16) / 32;
    return e < 0 ? -v : v;
}

}  // namespace

int rsid_refine_carrier(const RsidBurstSpectra& s, const uint8_t tones[kRsidSymbols], int base) {
    // The spectra where the burst matched may lie up to half a symbol off its symbols,
    // so that each takes in as much of a neighbouring symbol as of its own. Of those
    // and the spectra half a symbol earlier and later, the set holding the most of the
    // burst's tones (compared over the symbols both have) lies closest on the symbols.
    int set = kMatched;
    int64_t best_gain = 0;
    for (int a : {kEarly, kLate}) {
        int64_t gain = 0;
        bool any = false;
        for (int j = 0; j < kRsidSymbols; ++j) {
            if (!s.at[a][j] || !s.at[kMatched][j]) continue;
            const int k = base + 2 * tones[j];
            gain += ToneAmplitude(s.at[a][j], k) - ToneAmplitude(s.at[kMatched][j], k);
            any = true;
        }
        if (any && gain > best_gain) best_gain = gain, set = a;
    }
    // The amplitudes around each tone, summed over the symbols, give the tones' position
    // between the bins (a parabola through the strongest bin and its neighbours). The
    // closest set counts three times, the others once: they add what their symbols hold
    // of the burst, and their stretches of the neighbouring symbols are outweighed.
    // The tones lie 10.75 Hz apart, 34/11025 bin less than the two bins of the search's
    // grid: the sum's position is that of the amplitude-weighted mean tone, which
    // corrects it.
    int64_t sum[5] = {};  // around each tone: bins -2 .. +2
    int64_t weight = 0, weighted_tone = 0;
    for (int a = kEarly; a <= kLate; ++a) {
        const int times = a == set ? 3 : 1;
        for (int j = 0; j < kRsidSymbols; ++j) {
            const uint32_t* p = s.at[a][j];
            if (!p) continue;
            const int k = base + 2 * tones[j];
            for (int i = 0; i < 5; ++i) sum[i] += times * Amplitude(p, k - 2 + i);
            const int64_t w = times * ToneAmplitude(p, k);
            weight += w;
            weighted_tone += w * tones[j];
        }
    }
    int peak = 1;
    for (int i = 2; i <= 3; ++i)
        if (sum[i] > sum[peak]) peak = i;
    int64_t pos = (peak - 2) * 1024;  // 1/1024 bin
    const int64_t den = 2 * (2 * sum[peak] - sum[peak - 1] - sum[peak + 1]);
    if (den > 0) {
        const int64_t num = 1024 * (sum[peak + 1] - sum[peak - 1]);
        const int64_t e = (num >= 0 ? 2 * num + den : 2 * num - den) / (2 * den);
        pos += LobePlace(std::clamp<int64_t>(e, -512, 512));
    }
    // Tone 0 at base + pos/1024 + 34/11025 of the mean tone, in bins of 11025/2048 Hz;
    // in 1/16 Hz that is (1024 base + pos) 11025/131072 + 17/64 of the mean tone. The
    // carrier lies seven tone spacings (1204/16 Hz) above tone 0. Rounded to a sixteenth.
    if (weight <= 0) weight = 1, weighted_tone = 0;
    const int64_t num = (int64_t{1024} * base + pos) * 11025 * weight + 17 * 2048 * weighted_tone;
    const int64_t den16 = int64_t{131072} * weight;
    const int64_t tone0 = (num >= 0 ? num + den16 / 2 : num - den16 / 2) / den16;
    return static_cast<int>(tone0 + kRsidTone0Offset);
}

}  // namespace mt
