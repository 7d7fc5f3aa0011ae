// Construction, destruction and the five channel slots of the THROB modem.
#include <cmath>

#include "common/modes.h"
#include "engine/channel.h"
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

ThrobModem* modem_of(Channel* ch) { return static_cast<ThrobModem*>(ch->Modem); }

void slot_tx_start(Channel* ch) { throb_tx_start(modem_of(ch), ch); }
void slot_rx_reset(Channel* ch) { throb_rx_reset(modem_of(ch)); }
int slot_tx_step(Channel* ch) { return throb_tx_step(modem_of(ch), ch); }
void slot_rx_block(Channel* ch, const int16_t* samples, int count) {
    if (count > 0 && samples) throb_rx_samples(modem_of(ch), ch, samples, count);
}

constexpr ModemOps kThrobOps = {slot_tx_start, slot_rx_reset, slot_tx_step, slot_rx_block, DestroyModem<ThrobModem>};

}  // namespace

std::unique_ptr<ThrobModem> throb_modem_create(int mode, int submode) {
    const ThrobFamily* fam = throb_family(mode);
    const ThrobSpeed* speed = throb_speed(submode);
    if (!fam || !speed) return nullptr;
    std::unique_ptr<ThrobModem> m = NewModem<ThrobModem>();
    if (!m) return nullptr;
    const bool fast = speed->submode == SubThrob4;
    const bool hann = speed->hann != 0;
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

void ThrobNew(Channel* ch) {
    const int submode = ch->Submode == 0 ? DefaultSubmode(ch->Mode) : ch->Submode;
    std::unique_ptr<ThrobModem> m = throb_modem_create(ch->Mode, submode);
    if (!m) return;  // another mode, a submode outside the table, or out of memory
    ch->Submode = submode;
    ch->Reverse = 0;
    ch->Bandwidth = 0;
    InstallModem(ch, std::move(m), kThrobOps);
}

}  // namespace mt
