// Construction and reset of the RTTY modem.
#include <new>

#include "common/modes.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"

namespace mt {

void RttyModem::ResetReceiver() {
    rx_shift = tx_shift = kShiftLetters;
    ring_pos = ring_count = 0;
    frame_error = false;
    pending = -1;
}

std::unique_ptr<Modem> RttyNew(const ModemLink& link) {
    ChannelSettings& settings = *link.settings;
    const RttySubmode* sub = RttyFindSubmode(settings.Submode);
    if (!sub) {
        settings.Submode = DefaultSubmode(ModeRtty);
        sub = RttyFindSubmode(settings.Submode);
    }
    std::unique_ptr<RttyModem> m(new (std::nothrow) RttyModem(link));
    if (!m) return nullptr;
    const double baud = sub->baud_x100 / 100.0;
    m->sub = sub;
    m->shift = sub->shift;
    m->bit_len = int(8000.0 / baud + 0.5);    // 176 at 45.45 baud, 160 at 50
    m->stop_len = int(12000.0 / baud + 0.5);  // one and a half bits: 264 or 240
    m->usos = sub->unshift_on_space;
    m->mark_upper = sub->mark_upper != settings.Reverse;
    m->rx_shift = m->tx_shift = kShiftLetters;
    // Tone filters pass 0.6 baud either side of each tone; the post-detection
    // filter smooths the tone difference to 0.6 baud at the decimated rate.
    m->filter_hi.reset(fir_create_lowpass(127, sub->decimation, 0.6 * baud / 8000.0));
    m->filter_lo.reset(fir_create_lowpass(127, sub->decimation, 0.6 * baud / 8000.0));
    m->post_filter.reset(fir_create_lowpass(kPostTaps, 1, sub->decimation * baud * 0.000075));
    if (!m->filter_hi || !m->filter_lo || !m->post_filter) return nullptr;
    // The band between the tone filters, for the squelch, where the shift leaves
    // one at least as wide as a tone filter (a narrower shift's own keying fills
    // it): as long as they, so that its envelope lines up with theirs.
    const double between_hz = sub->shift / 32.0 - 0.6 * baud;  // either side of the centre
    if (between_hz >= 0.6 * baud) {
        m->filter_mid.reset(fir_create_lowpass(127, sub->decimation, between_hz / 8000.0));
        if (!m->filter_mid) return nullptr;
        // Their widths: band noise between the tones is this many times the weaker tone's.
        m->between_noise = int(256 * between_hz / (0.6 * baud) + 0.5);
    }
    m->bandwidth_ = sub->shift;
    return m;
}

}  // namespace mt
