// Construction, reset and release of the RTTY modem.
#include "modems/rtty/rtty.h"

#include "common/modes.h"
#include "engine/channel.h"
#include "modems/modem_parts.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty_ops.h"

namespace mt {

namespace {

void RttyRxReset(Channel* ch) {
    auto* m = static_cast<RttyModem*>(ch->Modem);
    m->rx_shift = m->tx_shift = kShiftLetters;
    m->ring_pos = m->ring_count = 0;
    m->frame_error = 0;
    m->pending = -1;
}

constexpr ModemOps kRttyOps = {RttyTxStart, RttyRxReset, RttyTxStep, RttyRxBlock, DestroyModem<RttyModem>};

}  // namespace

void RttyNew(Channel* ch) {
    const RttySubmode* sub = RttyFindSubmode(ch->Submode);
    if (!sub) {
        ch->Submode = DefaultSubmode(ModeRtty);
        sub = RttyFindSubmode(ch->Submode);
    }
    std::unique_ptr<RttyModem> m = NewModem<RttyModem>();
    if (!m) return;
    const double baud = sub->baud_x100 / 100.0;
    m->sub = sub;
    m->shift = sub->shift;
    m->bit_len = int(8000.0 / baud + 0.5);    // 176 at 45.45 baud, 160 at 50
    m->stop_len = int(12000.0 / baud + 0.5);  // one and a half bits: 264 or 240
    m->usos = sub->unshift_on_space;
    m->mark_upper = sub->mark_upper != (ch->Reverse != 0);
    m->rx_shift = m->tx_shift = kShiftLetters;
    // Tone filters pass 0.6 baud either side of each tone; the post-detection
    // filter smooths the tone difference to 0.6 baud at the decimated rate.
    m->filter_hi.reset(fir_create_lowpass(127, sub->decimation, 0.6 * baud / 8000.0));
    m->filter_lo.reset(fir_create_lowpass(127, sub->decimation, 0.6 * baud / 8000.0));
    m->post_filter.reset(fir_create_lowpass(kPostTaps, 1, sub->decimation * baud * 0.000075));
    if (!m->filter_hi || !m->filter_lo || !m->post_filter) return;
    // The band between the tone filters, for the squelch, where the shift leaves
    // one at least as wide as a tone filter (a narrower shift's own keying fills
    // it): as long as they, so that its envelope lines up with theirs.
    const double between_hz = sub->shift / 32.0 - 0.6 * baud;  // either side of the centre
    if (between_hz >= 0.6 * baud) {
        m->filter_mid.reset(fir_create_lowpass(127, sub->decimation, between_hz / 8000.0));
        if (!m->filter_mid) return;
        // Their widths: band noise between the tones is this many times the weaker tone's.
        m->between_noise = int(256 * between_hz / (0.6 * baud) + 0.5);
    }
    ch->Bandwidth = sub->shift;
    InstallModem(ch, std::move(m), kRttyOps);
}

}  // namespace mt
