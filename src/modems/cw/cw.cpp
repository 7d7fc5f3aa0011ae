// Construction, settings, timing and release of the CW modem.
#include "modems/cw/cw.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "common/modes.h"
#include "modems/cw/cw_internal.h"
#include "modems/cw/morse.h"
#include "modems/modem_parts.h"

namespace mt {

namespace {

// Rising half of the first filter after quantisation: a 64-tap low-pass of unit
// gain for 8000 -> 1000 samples/s, mirrored, padded with a zero tap to 65.
constexpr int32_t kFirstHalf[32] = {
    -15,  -21,  -33, -51, -76, -107, -144, -185, -230, -275, -316, -352, -375, -383, -369, -330,
    -261, -160, -25, 144, 345, 574,  826,  1094, 1368, 1639, 1896, 2130, 2331, 2490, 2600, 2656,
};

struct Tables {
    int32_t first[65];
    float first_f[65];
    int32_t up[32];
    Tables() {
        for (int k = 0; k < 32; ++k) first[k] = first[63 - k] = kFirstHalf[k];
        first[64] = 0;
        // Stored as the values that quantise back to exactly these integers.
        for (int k = 0; k < 65; ++k) first_f[k] = float(double(first[k]) / 32767.0);
        // Edge gain in 1/65536 (65536 x sin^2, the top limited to 65535): 158, 630,
        // 1411, ... 32768 at i = 15 ... 65378, 65535. Multiplied by a Q15 sine and
        // shifted by 17 it gives the half-scale carrier.
        for (int i = 0; i < 32; ++i) {
            const double s = std::sin(M_PI * (i + 1) / 64.0);
            const int32_t v = int32_t(std::floor(65536.0 * s * s + 0.5));
            up[i] = v > 65535 ? 65535 : v;
        }
    }
};

const Tables& T() {
    static const Tables t;
    return t;
}

// Envelope bandwidth per maximum-receive-speed position (1, 2, 5, 10, 20, 40, 60 WPM
// and one position beyond the menu); cutoff E x 0.0005 cycles per sample at 1000/s.
constexpr int kEnvelopeE[8] = {3, 5, 24, 12, 24, 48, 72, 96};

static_assert(std::size(kEnvelopeE) == std::size(kCwMaxRxWpm));

int ClampIndex(int v, int count, int fallback) { return (v >= 0 && v < count) ? v : fallback; }
int BandwidthHz(const ChannelSettings& s) {
    return kCwFilterHz[ClampIndex(s.CwFilter, int(std::size(kCwFilterHz)), 3)];
}

// Builds the channel and envelope filters for the settings; both or neither.
bool BuildFilters(const ChannelSettings& s, FirOwner* channel, FirOwner* envelope) {
    const int bw = BandwidthHz(s);
    const int taps = kCwFilterTaps[ClampIndex(s.CwFilterLength, int(std::size(kCwFilterTaps)), 0)];
    const int e = kEnvelopeE[ClampIndex(s.CwMaxRxSpeed, int(std::size(kEnvelopeE)), 4)];
    FirOwner c(fir_create_lowpass(taps, 1, bw * 0.0005));
    FirOwner v(fir_create_lowpass(taps, 1, e * 0.0005));
    if (!c || !v) return false;
    *channel = std::move(c);
    *envelope = std::move(v);
    return true;
}

}  // namespace

int CwClampTxSpeed(int wpm) { return wpm < 8 ? 8 : (wpm > 60 ? 60 : wpm); }

void CwComputeTiming(CwModem* m) {
    m->send_dot = 1200000 / m->tx_speed;
    m->send_dash = 3 * m->send_dot;
    m->element_len = int(int64_t(m->send_dot) * 8000 / 1000000);
    int half = m->threshold / 2;
    int speed = half > 0 ? 1200000 / half : 60;
    if (speed < 5) {
        speed = 5;
        m->threshold = 480000;
    } else if (speed > 60) {
        speed = 60;
        m->threshold = 40000;
    }
    m->rx_speed = speed;
    m->rx_dot = 1200000 / speed;
    m->rx_dash = 3 * m->rx_dot;
    m->in_sync = true;
}

void CwFillHistory(CwModem* m, int dot, int dash) {
    for (int i = 0; i < kCwHistory; ++i) {
        m->dot_hist[i] = dot;
        m->dash_hist[i] = dash;
    }
    m->dot_sum = kCwHistory * dot;
    m->dash_sum = kCwHistory * dash;
}

void CwStartSpeed(CwModem* m) {
    m->threshold = m->start_threshold;
    CwComputeTiming(m);
    CwFillHistory(m, m->send_dot, m->send_dash);
}

const int32_t* CwFirstFilterTaps() { return T().first; }
const int32_t* CwRampUp() { return T().up; }

std::unique_ptr<Modem> CwNew(const ModemLink& link) {
    if (!link.settings || !MorseIndexBuild()) return nullptr;
    const ChannelSettings& s = *link.settings;
    std::unique_ptr<CwModem> m(new (std::nothrow) CwModem(link));
    if (!m) return nullptr;
    m->tx_speed = CwClampTxSpeed(s.CwTxSpeed);
    // The receive speed starts where the channel expects its stations: at its own
    // transmit speed, but no faster than its maximum receive speed. The first
    // dot-dash pair then sets it (see the tracking update).
    const int start_wpm =
        std::min(m->tx_speed, kCwMaxRxWpm[ClampIndex(s.CwMaxRxSpeed, int(std::size(kCwMaxRxWpm)), 4)]);
    m->start_threshold = 2 * (1200000 / start_wpm);  // two dots, us
    CwStartSpeed(m.get());
    m->first_filter.reset(fir_create_float(65, 8, T().first_f, T().first_f));
    if (!m->first_filter || !m->RebuildFilters()) return nullptr;
    return m;
}

void CwModem::ResetReceiver() {
    state = 0;
    time = 0;
    symbol_count = 0;
    level = 0;
    floor = 0;
    floor_count = 0;
    floor_after_silence = false;
    holding = false;
}

void CwModem::ApplyTxSpeed() {
    tx_speed = CwClampTxSpeed(link.settings->CwTxSpeed);
    send_dot = 1200000 / tx_speed;
    send_dash = 3 * send_dot;
    element_len = int(9600000000LL / (int64_t(tx_speed) * 1000000));
}

bool CwModem::RebuildFilters() {
    const ChannelSettings& s = *link.settings;
    // Noted before building, so a failed rebuild is not retried on every block.
    built_filter = s.CwFilter;
    built_length = s.CwFilterLength;
    built_max_speed = s.CwMaxRxSpeed;
    if (!BuildFilters(s, &channel_filter, &env_filter)) return false;  // the old filters stay
    bandwidth_ = BandwidthHz(s) * 16;
    return true;
}

bool CwModem::Reconfigure() {
    const ChannelSettings& s = *link.settings;
    bool ok = true;
    if (s.CwFilter != built_filter || s.CwFilterLength != built_length || s.CwMaxRxSpeed != built_max_speed)
        ok = RebuildFilters();
    ApplyTxSpeed();
    return ok;
}

}  // namespace mt
