// The OLIVIA family modem on a channel: construction, the five slots, and the
// transmit step that feeds the code queue from the transmit pane.
#include "modems/olivia/olivia.h"

#include "modems/modem_parts.h"

#include "audio/snd_modem.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "modems/olivia/olivia_code.h"
#include "modems/olivia/olivia_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// The most codes one character can queue (an RTTYM shift and the character).
constexpr int kMaxCodesPerChar = 2;

OliviaModem* modem_of(Channel* ch) { return static_cast<OliviaModem*>(ch->Modem); }

OliviaTxContext tx_context(Channel* ch, OliviaModem* m) {
    const TxSink sink = ChannelTxSink(ch);
    return OliviaTxContext{ch->TxFreq, ch->Reverse, &m->tx_shift, &m->rx_shift, sink.ats3, sink.snd};
}

void OliviaTxStart(Channel* ch) {
    OliviaModem* m = modem_of(ch);
    for (int c = olivia_rx_pop(m->rx.get()); c >= 0; c = olivia_rx_pop(m->rx.get())) ChannelDeliverRx(ch, c);
    m->tx_shift = kShiftLetters;
    m->rx_shift = kShiftLetters;
    m->tx->running = 1;
    // A transmission killed while draining must not end the next one early.
    m->tx->stop_after_drain = 0;
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) {
        const OliviaParams& p = m->p;
        int spacing = 256000 / p.fft_len;  // 1/16 Hz
        int base = spacing / 2 + ch->TxFreq - spacing * (p.tones / 2);
        Ats3SendToneMode(sink.ats3, sink.snd, base < 0 ? 0 : base, spacing);
    }
}

void OliviaRxReset(Channel* ch) {
    OliviaModem* m = modem_of(ch);
    olivia_rx_reset(m->rx.get());
    m->tx_shift = kShiftLetters;
    m->rx_shift = kShiftLetters;
}

int OliviaTxStep(Channel* ch) {
    OliviaModem* m = modem_of(ch);
    OliviaEncoder* enc = m->tx.get();
    // Take a character only when its codes are sure to fit: what does not fit stays
    // in the transmit pane instead of being lost. Once the pane has run dry after a
    // stop, nothing more is taken: text behind an end mark waits for the next Send.
    if (!enc->stop_after_drain && (ch->StopRequested || enc->tx_queue.count() < m->p.bits) &&
        enc->tx_queue.room() >= kMaxCodesPerChar) {
        int c = ChannelNextTxChar(ch);
        if (c >= 0) {
            uint8_t codes[kMaxCodesPerChar];
            int n = olivia_encode_char(m->p.mode, c, &m->tx_shift, codes);
            for (int i = 0; i < n; ++i) enc->tx_queue.push(codes[i]);
        } else if (ch->StopRequested) {
            enc->stop_after_drain = 1;
        }
    }
    int echo = enc->echo_queue.pop();
    if (echo >= 0) ChannelEchoTx(ch, echo);
    int n = olivia_tx_period(enc, tx_context(ch, m));
    if (n > 0) ChannelTxSink(ch).Output(enc->out.get(), n);
    return enc->running ? 0 : -1;
}

void OliviaRxBlock(Channel* ch, const int16_t* samples, int count) {
    OliviaModem* m = modem_of(ch);
    olivia_rx_configure(m->rx.get(), ch->RxFreq, ch->Reverse,
                        ch->SquelchOn ? olivia_squelch_figure(ch->SquelchLevel) : 0);
    if (!samples || count < 0) count = 0;
    // A long call is taken one batch (16 N samples) at a time and the output queue
    // emptied after each, so a whole recording handed over at once cannot overfill it.
    const int batch = 16 * m->p.fft_len;
    do {
        int n = count < batch ? count : batch;
        if (n > 0) olivia_rx_process(m->rx.get(), samples, n, &m->rx_shift);
        samples += n;
        count -= n;
        // Codes 0..7 (the idle filler among them) are not shown.
        for (int c = olivia_rx_pop(m->rx.get()); c >= 0; c = olivia_rx_pop(m->rx.get()))
            if (c > 7) ChannelDeliverRx(ch, c);
    } while (count > 0);
}

constexpr ModemOps kOliviaOps = {OliviaTxStart, OliviaRxReset, OliviaTxStep, OliviaRxBlock, DestroyModem<OliviaModem>};

}  // namespace

void OliviaNew(Channel* ch) {
    if (!olivia_submode(ch->Submode)) ch->Submode = DefaultSubmode(ch->Mode);
    OliviaParams p;
    if (!olivia_params(ch->Mode, ch->Submode, &p)) return;  // not a mode of this family
    std::unique_ptr<OliviaModem> m = NewModem<OliviaModem>();
    if (!m) return;
    m->p = p;
    m->tx = olivia_tx_new(p);
    if (m->tx) m->rx = olivia_rx_new(p);
    if (!m->tx || !m->rx) return;
    olivia_rx_configure(m->rx.get(), ch->RxFreq, ch->Reverse,
                        ch->SquelchOn ? olivia_squelch_figure(ch->SquelchLevel) : 0);
    ch->Bandwidth = 16 * p.bandwidth_hz;
    InstallModem(ch, std::move(m), kOliviaOps);
}

}  // namespace mt
