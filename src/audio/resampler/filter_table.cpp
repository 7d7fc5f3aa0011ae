// The resampler's lowpass wing: the right half of a Kaiser-windowed sinc, designed
// here once at start-up (the only floating point of the converter).
//
// Dimensions: 256 table entries per input-sample interval over 6 intervals (1536
// entries), so 13 input samples take part in each output at factors of 1 or more.
// Cutoff 0.90 of the input Nyquist frequency, Kaiser beta 9: that puts the first
// entries at 32767, 32766, 32764, 32760, 32755, ... and leaves the far end of the
// wing slightly negative, just before the sinc's sixth zero crossing.
#include <cmath>
#include <mutex>

#include "audio/resampler/resampler.h"

namespace mt {

namespace {

constexpr int kPerInterval = 256;
constexpr double kCutoff = 0.90;  // of the input Nyquist frequency
constexpr double kBeta = 9.0;     // Kaiser window shape

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200; ++k) {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
        if (term < 1e-15 * sum) break;
    }
    return sum;
}

struct FilterTables {
    int16_t imp[kResamplerNwing];
    int16_t impd[kResamplerNwing];
};

FilterTables g_tables;
std::once_flag g_once;

void Design() {
    FilterTables* t = &g_tables;
    const double pi = std::acos(-1.0);
    const double i0beta = BesselI0(kBeta);
    for (int i = 0; i < kResamplerNwing; ++i) {
        const double x = static_cast<double>(i) / kPerInterval;  // input samples from the centre
        const double arg = pi * kCutoff * x;
        const double sinc = i == 0 ? 1.0 : std::sin(arg) / arg;
        const double r = static_cast<double>(i) / kResamplerNwing;
        const double w = BesselI0(kBeta * std::sqrt(1.0 - r * r)) / i0beta;
        t->imp[i] = static_cast<int16_t>(std::floor(32767.0 * sinc * w + 0.5));
    }
    for (int i = 0; i + 1 < kResamplerNwing; ++i) t->impd[i] = static_cast<int16_t>(t->imp[i + 1] - t->imp[i]);
    t->impd[kResamplerNwing - 1] = static_cast<int16_t>(-t->imp[kResamplerNwing - 1]);
}

}  // namespace

const int16_t* ResamplerFilterImp() {
    std::call_once(g_once, Design);
    return g_tables.imp;
}

const int16_t* ResamplerFilterImpD() {
    std::call_once(g_once, Design);
    return g_tables.impd;
}

}  // namespace mt
