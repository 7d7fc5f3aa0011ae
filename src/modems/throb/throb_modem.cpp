// Construction of the THROB modem: its tones, pulses and correlation references.
#include <cmath>
#include <new>

#include "common/modes.h"
#include "modems/throb/throb.h"
#include "modems/throb/throb_modem.h"

namespace mt {
namespace {

// Pulse of length len at position i: flat top (raised-cosine edges over the
// first and last fifth) or Hann.
double pulse(int i, int len, bool hann) {
    if (hann) return 0.5 * (1 - std::cos(2 * M_PI * i / len));
    const int rise = len / 5, fall = 4 * len / 5;
    if (i < rise) return 0.5 * (1 - std::cos(M_PI * i / (0.2 * len)));
    if (i < fall) return 1.0;
    return 0.5 * (1 + std::cos(M_PI * (i - fall) / (0.2 * len)));
}

// x * 32767 style rounding: add 0.5, round down, limit to +-32767.
int32_t q15(double x) {
    double v = std::floor(x + 0.5);
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    return static_cast<int32_t>(v);
}

}  // namespace

std::unique_ptr<ThrobModem> throb_modem_create(const ModemLink& link, int mode, int submode) {
    const ThrobFamily* fam = throb_family(mode);
    const ThrobSpeed* speed = throb_speed(submode);
    if (!fam || !speed) return nullptr;
    std::unique_ptr<ThrobModem> m(new (std::nothrow) ThrobModem(link));
    if (!m) return nullptr;
    const bool fast = speed->submode == SubThrob4;
    const bool hann = speed->hann;
    m->family = fam;
    m->symbol_len = speed->symbol_len;
    m->n = speed->symbol_len / kThrobDecimation;
    m->tones = fam->tones;
    m->nsym = fam->nsym;
    m->pairs = fam->pairs;
    m->chars = fam->chars;
    m->idle_sym = fam->idle_sym;
    m->space_sym = fam->space_sym;
    const int step = fast ? fam->step_fast : fam->step_slow;
    for (int t = 0; t < m->tones; ++t) m->tone_offsets[t] = (t - (m->tones - 1) / 2) * step;
    m->tone_offsets[m->tones] = m->tone_offsets[0] - step;
    m->tone_offsets[m->tones + 1] = m->tone_offsets[m->tones - 1] + step;

    const int S = m->symbol_len, N = m->n, T = m->tones;
    m->tx_pulse = NewArray<int32_t>(S);
    m->refs = NewArray<int32_t>(2 * (T + kThrobGuards) * N);
    m->ring_i = NewArray<int32_t>(2 * N);
    m->ring_q = NewArray<int32_t>(2 * N);
    m->sync_ring = NewArray<int32_t>(N);
    std::unique_ptr<double[]> pulse_n = NewArray<double>(N);
    m->rx_filter.reset(
        fir_create_lowpass(kThrobFilterTaps, kThrobDecimation, fast ? fam->cutoff_fast : fam->cutoff_slow));
    if (!m->tx_pulse || !m->refs || !m->ring_i || !m->ring_q || !m->sync_ring || !pulse_n || !m->rx_filter)
        return nullptr;
    for (int i = 0; i < S; ++i) m->tx_pulse[i] = q15(pulse(i, S, hann) * 32767);

    double sum = 0;
    for (int k = 0; k < N; ++k) sum += (pulse_n[k] = pulse(k, N, hann));
    // Per tone: the pulse times the tone's phasor at 250 samples/s, scaled so
    // that neither component's magnitudes sum above 32767. The phasor turns at
    // the tone's exact offset: THROBX tones lie 7.8125 Hz apart, and rounding
    // them to whole hertz would leave the reference up to 0.94 Hz off the tone,
    // nearly a full turn over a "1 tps" pulse (about 4 dB lost there).
    for (int t = 0; t < T + kThrobGuards; ++t) {
        const double hz = m->tone_offsets[t] / 16.0;
        double re[256], im[256], sr = 0, si = 0;
        for (int k = 0; k < N; ++k) {
            double theta = -2 * M_PI * hz * k / 250.0;
            re[k] = pulse_n[k] * std::cos(theta);
            im[k] = pulse_n[k] * std::sin(theta);
            sr += std::fabs(re[k]);
            si += std::fabs(im[k]);
        }
        const double scale = 32767.0 / std::fmax(sr, si);
        int32_t* row = m->refs.get() + 2 * t * N;
        for (int k = 0; k < N; ++k) {
            row[k] = q15(re[k] * scale);
            row[N + k] = q15(im[k] * scale);
        }
    }
    for (int k = 0; k < N; ++k) pulse_n[k] /= sum;  // unit sum
    m->sync_filter.reset(fir_create_double(N, 1, pulse_n.get(), nullptr));
    if (!m->sync_filter) return nullptr;
    return m;
}

std::unique_ptr<Modem> ThrobNew(const ModemLink& link) {
    ChannelSettings& settings = *link.settings;
    const int submode = settings.Submode == 0 ? DefaultSubmode(settings.Mode) : settings.Submode;
    std::unique_ptr<ThrobModem> m = throb_modem_create(link, settings.Mode, submode);
    if (!m) return nullptr;  // another mode, a submode outside the table, or out of memory
    settings.Submode = submode;
    settings.Reverse = false;
    m->bandwidth_ = 0;  // no signal width is shown for these modes
    return m;
}

}  // namespace mt
