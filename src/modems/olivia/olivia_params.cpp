/*
 * Looks up a submode and a mode in two constant tables and derives from them the sizes the
 * family's coder, sender and receiver work with; it also computes the symbol shape. Tones and
 * bandwidth come from the submode, character size and scrambling from the mode, and the two are
 * independent, so each submode works with each of the three modes.
 */
#include "modems/olivia/olivia_params.h"

#include <cmath>

#include "common/modes.h"

namespace mt {

namespace {

constexpr OliviaSubmodeInfo kSubmodes[] = {
    {SubOlivia4_250, 4, 250}, {SubOlivia4_500, 4, 500}, {SubOlivia16_500, 16, 500}, {SubOlivia16_1K, 16, 1000},
    {SubOlivia8_250, 8, 250}, {SubOlivia8_500, 8, 500}, {SubOlivia32_1K, 32, 1000},
};

struct ModeCode {
    int mode;
    int char_bits;
    uint64_t scramble;
    int rotation;
};

// RTTYM uses the CONTESTIA constant; its 16-symbol blocks read only the low 16 bits.
constexpr ModeCode kModes[] = {
    {ModeOlivia, 7, 0xE257E6D0291574ECull, 13},
    {ModeContestia, 6, 0xEDB88320ull, 5},
    {ModeRttym, 5, 0xEDB88320ull, 5},
};

// Exact only for powers of two, which the tone counts and the bandwidths over 125 are; 5 would
// give 3.
int log2_exact(int v) {
    int n = 0;
    while ((1 << n) < v) ++n;
    return n;
}

}  // namespace

const OliviaSubmodeInfo* olivia_submode(int submode) {
    for (const auto& s : kSubmodes)
        if (s.number == submode) return &s;
    return nullptr;
}

bool olivia_is_mode(int mode) { return mode == ModeOlivia || mode == ModeContestia || mode == ModeRttym; }

int olivia_params(int mode, int submode, OliviaParams* p) {
    const OliviaSubmodeInfo* s = olivia_submode(submode);
    const ModeCode* m = nullptr;
    for (const auto& e : kModes)
        if (e.mode == mode) m = &e;
    if (!s || !m) return 0;
    p->mode = mode;
    p->submode = submode;
    p->tones = s->tones;
    p->bandwidth_hz = s->bandwidth_hz;
    p->bits = log2_exact(s->tones);
    p->char_bits = m->char_bits;
    p->block_len = 1 << (m->char_bits - 1);
    // This makes a tone spacing two FFT bins: 16 tones in 500 Hz give 4 + 7 - 2 = 9, so N = 512,
    // bins of 15.625 Hz and tones 31.25 Hz apart.
    p->fft_log2 = p->bits + 7 - log2_exact(s->bandwidth_hz / 125);
    p->fft_len = 1 << p->fft_log2;
    p->scramble = m->scramble;
    p->rotation = m->rotation;
    return 1;
}

void olivia_shape_q15(int n, double scale, int16_t* out) {
    // Raised-cosine sum; the odd-numbered coefficients are applied with inverted sign.
    static const double coef[5] = {1.0, 1.1913785723, -0.0793018558, -0.2171442026, -0.0014526076};
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        double x = 2.0 * pi * i / n;
        double w = coef[0];
        for (int h = 1; h < 5; ++h) {
            double term = coef[h] * std::cos(h * x);
            w += (h & 1) ? -term : term;
        }
        // The limits keep the cast to 16 bits from wrapping. At i = 0 the sum is about -0.055, so
        // scale 1.0 gives -1802 there.
        double q = std::floor(32767.0 * (w * scale) + 0.5);
        if (q > 32767.0) q = 32767.0;
        if (q < -32767.0) q = -32767.0;
        out[i] = static_cast<int16_t>(q);
    }
}

}  // namespace mt
