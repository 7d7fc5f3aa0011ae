// The OLIVIA family modem on a channel: construction, the Modem operations, and
// the transmit step that feeds the code queue from the transmit text.
#include "modems/olivia/olivia.h"

#include <new>

#include "audio/snd_modem.h"
#include "common/modes.h"
#include "modems/olivia/olivia_code.h"
#include "modems/olivia/olivia_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// The most codes one character can queue (an RTTYM shift and the character).
constexpr int kMaxCodesPerChar = 2;

}  // namespace

OliviaModem::OliviaModem(const ModemLink& l, const OliviaParams& params) : link(l), p(params) {
    bandwidth_ = 16 * p.bandwidth_hz;
}

void OliviaModem::ConfigureReceiver() {
    const ChannelSettings& s = *link.settings;
    olivia_rx_configure(rx.get(), s.RxFreq, s.Reverse, s.SquelchOn ? olivia_squelch_figure(s.SquelchLevel) : 0);
}

OliviaTxContext OliviaModem::TxContext() {
    const TxSink sink = link.tx->Sink();
    return OliviaTxContext{link.settings->TxFreq, link.settings->Reverse, &tx_shift, &rx_shift, sink.ats3, sink.snd};
}

void OliviaModem::StartTransmit() {
    for (int c = olivia_rx_pop(rx.get()); c >= 0; c = olivia_rx_pop(rx.get())) link.rx->Deliver(c);
    tx_shift = kShiftLetters;
    rx_shift = kShiftLetters;
    tx->running = true;
    // A transmission killed while draining must not end the next one early.
    tx->stop_after_drain = false;
    if (const TxSink sink = link.tx->Sink(); sink.ats3) {
        int spacing = 256000 / p.fft_len;  // 1/16 Hz
        int base = spacing / 2 + link.settings->TxFreq - spacing * (p.tones / 2);
        Ats3SendToneMode(sink.ats3, sink.snd, base < 0 ? 0 : base, spacing);
    }
}

void OliviaModem::ResetReceiver() {
    olivia_rx_reset(rx.get());
    tx_shift = kShiftLetters;
    rx_shift = kShiftLetters;
}

int OliviaModem::TransmitStep() {
    OliviaEncoder* enc = tx.get();
    TxText* text = link.tx;
    // Take a character only when its codes are sure to fit: what does not fit stays
    // in the transmit pane instead of being lost. Once the pane has run dry after a
    // stop, nothing more is taken: text behind an end mark waits for the next Send.
    if (!enc->stop_after_drain && (text->StopRequested() || enc->tx_queue.count() < p.bits) &&
        enc->tx_queue.room() >= kMaxCodesPerChar) {
        int c = text->Next();
        if (c >= 0) {
            uint8_t codes[kMaxCodesPerChar];
            int n = olivia_encode_char(p.mode, c, &tx_shift, codes);
            for (int i = 0; i < n; ++i) enc->tx_queue.push(codes[i]);
        } else if (text->StopRequested()) {
            enc->stop_after_drain = true;
        }
    }
    int echo = enc->echo_queue.pop();
    if (echo >= 0) text->Echo(echo);
    int n = olivia_tx_period(enc, TxContext());
    if (n > 0) text->Sink().Output(enc->out.get(), n);
    return enc->running ? 0 : -1;
}

void OliviaModem::ReceiveBlock(const int16_t* samples, int count) {
    ConfigureReceiver();
    if (!samples || count < 0) count = 0;
    // A long call is taken one batch (16 N samples) at a time and the output queue
    // emptied after each, so a whole recording handed over at once cannot overfill it.
    const int batch = 16 * p.fft_len;
    do {
        int n = count < batch ? count : batch;
        if (n > 0) olivia_rx_process(rx.get(), samples, n, &rx_shift);
        samples += n;
        count -= n;
        // Codes 0..7 (the idle filler among them) are not shown.
        for (int c = olivia_rx_pop(rx.get()); c >= 0; c = olivia_rx_pop(rx.get()))
            if (c > 7) link.rx->Deliver(c);
    } while (count > 0);
}

std::unique_ptr<Modem> OliviaNew(const ModemLink& link) {
    ChannelSettings* s = link.settings;
    if (!olivia_submode(s->Submode)) s->Submode = DefaultSubmode(s->Mode);
    OliviaParams p;
    if (!olivia_params(s->Mode, s->Submode, &p)) return nullptr;  // not a mode of this family
    std::unique_ptr<OliviaModem> m(new (std::nothrow) OliviaModem(link, p));
    if (!m) return nullptr;
    m->tx = olivia_tx_new(p);
    if (m->tx) m->rx = olivia_rx_new(p);
    if (!m->tx || !m->rx) return nullptr;
    m->ConfigureReceiver();
    return m;
}

}  // namespace mt
