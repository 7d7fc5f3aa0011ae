#include "station_view/snr_estimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_tables.h"

namespace mt {

namespace {

// The colour scale the display draws its lines with: palette index i stands for
// threshold + i * range / palette size dB.
double RangeDb(const WaterfallDisplay& d) {
    const WaterfallSettings& s = d.settings();
    if (!s.AVC) return std::max(s.Range, 1);
    return std::max((d.AvcLevel() - s.Threshold * 65536 + 0x8000) >> 16, 4);
}

}  // namespace

std::optional<double> EstimateSnrDb(const WaterfallDisplay& d, int centre, int bandwidth, int lines) {
    const int bins = d.Bins();
    int have = 0;
    while (have < lines && d.HistoryLine(have)) ++have;
    if (have < 4 || bins < 16) return std::nullopt;
    const double range = RangeDb(d), threshold = d.settings().Threshold;
    const double step_db = range / kWaterfallPaletteSize;
    // Mean power per bin over the lines, linear (relative units), through a table
    // of the palette's levels.
    double linear[kWaterfallPaletteSize];
    for (int i = 0; i < kWaterfallPaletteSize; ++i) linear[i] = std::pow(10.0, (threshold + i * step_db) / 10);
    // A clipped input's line carries the bright dotted mark (every third bin at
    // the palette's top): it tells nothing of the levels and is left out.
    auto clipped = [bins](const uint8_t* line) {
        for (int k = 0; k < bins; k += 3)
            if (line[k] != kWaterfallPaletteSize - 1) return false;
        return true;
    };
    std::vector<double> power(size_t(bins), 0.0);
    int used = 0;
    for (int age = 0; age < have; ++age) {
        const uint8_t* line = d.HistoryLine(age);
        if (clipped(line)) continue;
        ++used;
        for (int k = 1; k < bins; ++k) power[size_t(k)] += linear[std::min<int>(line[k], kWaterfallPaletteSize - 1)];
    }
    if (used < 4) return std::nullopt;
    have = used;
    for (double& p : power) p /= have;
    // The floor: the median bin, made a mean (the median of an average of `have`
    // exponentially distributed powers lies about 1 / (3 have) below its mean).
    std::vector<double> sorted(power.begin() + 1, power.end());
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double floor = sorted[sorted.size() / 2] / (1 - 1.0 / (3 * have));
    if (floor <= 0) return std::nullopt;
    // The band, widened by the window's main lobe (two bins each side).
    const double hz_per_bin = 4000.0 / bins;
    const double half = std::max(bandwidth / 16.0 / 2, hz_per_bin);
    const double f = centre / 16.0;
    const int lo = std::max(1, int(std::floor((f - half) / hz_per_bin)) - 2);
    const int hi = std::min(bins - 1, int(std::ceil((f + half) / hz_per_bin)) + 2);
    double signal = 0;
    for (int k = lo; k <= hi; ++k) signal += power[size_t(k)] - floor;
    if (signal <= floor) return std::nullopt;
    return 10 * std::log10(signal / (floor * kSnrNoiseHz / hz_per_bin));
}

}  // namespace mt
