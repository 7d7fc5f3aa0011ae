// Tap snapping: the signal shapes of the modes and the search for the best fit.
#include "waterfall/waterfall_snap.h"

#include <algorithm>

#include "common/modes.h"

namespace mt {

namespace {

// One row per mode and submode (submode 0: any). Offsets in 1/16 Hz from the
// channel frequency. MFSK tones are centred on it; THROB and THROBX tones sit
// symmetrically about it; OLIVIA-family tones fill the band centred on it.
struct ShapeRow {
    int mode, submode;
    SignalShape shape;
};

constexpr int kCwHalfWidth = 160;  // 10 Hz: a keyed carrier

constexpr ShapeRow kShapes[] = {
    // PSK: one lobe, +- one symbol rate.
    {ModePsk, SubBpsk31, {0, 0, 1, 500}},
    {ModePsk, SubQpsk31, {0, 0, 1, 500}},
    {ModePsk, SubBpsk63, {0, 0, 1, 1000}},
    {ModePsk, SubPsk63F, {0, 0, 1, 1000}},
    {ModePsk, SubBpsk125, {0, 0, 1, 2000}},
    {ModePsk, SubPsk125F, {0, 0, 1, 3556}},
    // MFSK16: 16 tones 15.625 Hz apart; MFSK8: 32 tones 7.8125 Hz apart.
    {ModeMfsk16, 0, {-1875, 250, 16, 62}},
    {ModeMfsk8, 0, {-1938, 125, 32, 31}},
    // THROB: 9 tones 8 Hz apart (16 Hz at 4 tps); THROBX: 11 tones 7.8125 Hz apart
    // (15.625 Hz at 4 tps).
    {ModeThrob, SubThrob1, {-512, 128, 9, 32}},
    {ModeThrob, SubThrob2, {-512, 128, 9, 32}},
    {ModeThrob, SubThrob4, {-1024, 256, 9, 64}},
    {ModeThrobx, SubThrob1, {-625, 125, 11, 31}},
    {ModeThrobx, SubThrob2, {-625, 125, 11, 31}},
    {ModeThrobx, SubThrob4, {-1250, 250, 11, 62}},
    // RTTY: mark and space, the shift apart, each spread by the keying.
    {ModeRtty, SubRttyHam45_170, {-1360, 2720, 2, 360}},
    {ModeRtty, SubRttyHam45_200, {-1600, 3200, 2, 360}},
    {ModeRtty, SubRttyDwd50_85, {-680, 1360, 2, 400}},
    {ModeRtty, SubRttyDwd50_450, {-3600, 7200, 2, 400}},
    {ModeCw, 0, {0, 0, 1, kCwHalfWidth}},
};

// OLIVIA family: T tones B / T apart, tone 0 half a spacing above the band's lower edge.
struct OliviaRow {
    int submode, tones, bandwidth_hz;
};
constexpr OliviaRow kOliviaShapes[] = {
    {SubOlivia4_250, 4, 250}, {SubOlivia4_500, 4, 500}, {SubOlivia16_500, 16, 500}, {SubOlivia16_1K, 16, 1000},
    {SubOlivia8_250, 8, 250}, {SubOlivia8_500, 8, 500}, {SubOlivia32_1K, 32, 1000},
};

// Energy below frequency position x (bins in Q8) from the prefix sums, the last
// bin taken in part.
uint64_t Below(const std::vector<uint64_t>& prefix, const std::vector<uint64_t>& power, int64_t x) {
    const int64_t bins = int64_t(power.size());
    if (x <= 0) return 0;
    if (x >= bins << 8) return prefix[size_t(bins)];
    const int64_t k = x >> 8, frac = x & 255;
    return prefix[size_t(k)] + ((power[size_t(k)] * uint64_t(frac)) >> 8);
}

}  // namespace

SignalShape WaterfallSignalShape(int mode, int submode, int bandwidth) {
    for (const ShapeRow& r : kShapes)
        if (r.mode == mode && (r.submode == 0 || r.submode == submode)) return r.shape;
    if (mode == ModeOlivia || mode == ModeContestia || mode == ModeRttym)
        for (const OliviaRow& r : kOliviaShapes)
            if (r.submode == submode) {
                const int spacing = 16 * r.bandwidth_hz / r.tones;
                return {-8 * r.bandwidth_hz + spacing / 2, spacing, r.tones, spacing / 4};
            }
    SignalShape lobe;
    lobe.half_width = bandwidth > 0 ? bandwidth / 2 : kCwHalfWidth;
    return lobe;
}

int WaterfallSnapRange(const SignalShape& s) { return (s.tones - 1) * s.spacing + 2 * s.half_width; }

int WaterfallSnap(const std::vector<uint64_t>& power, int n, const SignalShape& s, int tap) {
    const int bins = int(power.size());
    if (bins < 2 || n <= 0) return tap;
    std::vector<uint64_t> prefix(size_t(bins) + 1, 0);
    for (int k = 0; k < bins; ++k) prefix[size_t(k) + 1] = prefix[size_t(k)] + power[size_t(k)];
    // Bin position of a frequency in 1/16 Hz, Q8: f * n / 128000 * 256.
    auto pos = [n](int64_t f16) { return f16 * n * 256 / 128000; };
    auto box = [&](int64_t lo16, int64_t hi16) {
        return Below(prefix, power, pos(hi16)) - Below(prefix, power, pos(lo16));
    };

    const int range = WaterfallSnapRange(s);
    // The noise level: the median bin across the searched span and the signal's width.
    const int64_t span_lo = std::max<int64_t>(0, pos(tap - 2 * range) >> 8);
    const int64_t span_hi = std::min<int64_t>(bins, (pos(tap + 2 * range) >> 8) + 1);
    if (span_hi - span_lo < 4) return tap;
    std::vector<uint64_t> sorted(power.begin() + span_lo, power.begin() + span_hi);
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const uint64_t noise = sorted[sorted.size() / 2];
    const int64_t tone_bins_q8 = pos(2 * s.half_width);  // bins under one tone, Q8

    // Score: the energy under the shape's tones above the noise they would hold.
    auto score = [&](int64_t c) {
        int64_t e = 0;
        for (int k = 0; k < s.tones; ++k) {
            const int64_t f = c + s.first + int64_t(k) * s.spacing;
            e += int64_t(box(f - s.half_width, f + s.half_width));
        }
        return e - int64_t((noise * uint64_t(tone_bins_q8) * uint64_t(s.tones)) >> 8);
    };
    constexpr int kStep = 4;  // a quarter of a hertz
    int64_t best = INT64_MIN, best_lo = tap, best_hi = tap;
    for (int64_t c = int64_t(tap) - range; c <= int64_t(tap) + range; c += kStep) {
        const int64_t v = score(c);
        if (v > best) {
            best = v;
            best_lo = best_hi = c;
        } else if (v == best && best_hi == c - kStep) {
            best_hi = c;  // a flat top: its middle
        }
    }
    // Stands out: the tones hold at least 60 % more than noise alone would.
    const int64_t noise_energy = int64_t((noise * uint64_t(tone_bins_q8) * uint64_t(s.tones)) >> 8);
    if (best <= 0 || best * 5 < noise_energy * 3) return tap;
    int64_t c = (best_lo + best_hi) / 2;
    if (s.tones == 1) {
        // A symmetric lobe: its centre of energy above the noise, twice over.
        for (int it = 0; it < 3; ++it) {
            const int64_t lo = std::max<int64_t>(0, pos(c - s.half_width) >> 8);
            const int64_t hi = std::min<int64_t>(bins - 1, pos(c + s.half_width) >> 8);
            int64_t sum = 0, moment = 0;
            for (int64_t k = lo; k <= hi; ++k) {
                const int64_t p = int64_t(power[size_t(k)]) - int64_t(noise);
                if (p <= 0) continue;
                sum += p;
                moment += p * k;
            }
            if (sum <= 0) break;
            // Centre bin in Q8, back to 1/16 Hz.
            const int64_t centre_q8 = (moment * 256 + sum / 2) / sum;
            c = (centre_q8 * 128000 + int64_t(n) * 128) / (int64_t(n) * 256);
        }
    }
    return int(std::clamp<int64_t>(c, 0, 4000 * 16));
}

}  // namespace mt
