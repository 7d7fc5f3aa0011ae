// MFSK transmitter: varicode words through the convolutional encoder into
// S-bit groups, the forward interleaver, the inverse Gray map and one
// continuous-phase tone per symbol.
//
// The work of a state (a character, the idle filler, a run of zero bits) is
// coded at once into a queue of tones; each transmit step then sends one
// symbol of the queue, so that a step never adds more than a symbol of audio
// and the next character is fetched only when the last one has been handed to
// the audio engine. The samples on the air are the same as if every state's
// symbols were sent in one step.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "modems/mfsk/mfsk_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

constexpr int kCR = 13, kSTX = 2, kEOT = 4;

void queue_symbol(MfskModem* m) {
    const int S = m->bits;
    uint8_t v[kMfskMaxBits];
    for (int r = 0; r < S; ++r) v[r] = static_cast<uint8_t>((m->tx_reg >> (S - 1 - r)) & 1);  // oldest first
    mfsk_interleave(&m->tx_il, v);
    int d = 0;
    for (int r = 0; r < S; ++r) d = (d << 1) | v[r];  // first element most significant
    int tone = gray_decode8(d & (m->tones - 1));
    if (m->link.settings->Reverse) tone = m->tones - 1 - tone;
    m->tx_queue[m->tx_tail] = static_cast<uint8_t>(tone);
    m->tx_tail = (m->tx_tail + 1) % kMfskTxQueue;
    m->tx_reg = 0;
    m->tx_count = 0;
}

void send_bit(MfskModem* m, int bit) {
    const int sym = conv_encode(m->enc.get(), bit);
    for (int k = 0; k < 2; ++k) {  // first the 0x6d output, then the 0x4f output
        m->tx_reg = (m->tx_reg << 1) | ((sym >> k) & 1);
        if (++m->tx_count == m->bits) queue_symbol(m);
    }
}

void send_zeros(MfskModem* m, int count) {
    for (int i = 0; i < count; ++i) send_bit(m, 0);
}

// One character as its varicode word, leftmost bit first, then its echo.
void send_char(MfskModem* m, int c) {
    int code = c;
    // The varicode covers codes 0..255; anything above goes out as '?'.
    if (code < 0 || code > 255) code = '?';
    for (const char* w = mfsk_varicode_word(code); *w; ++w) send_bit(m, *w == '1');
    m->link.tx->Echo(c);
}

void send_idle(MfskModem* m) {
    send_char(m, 0);
    send_bit(m, 1);
    send_zeros(m, 32);
}

// The work of the current transmit state (table of the transmit sequence).
void run_state(MfskModem* m) {
    switch (m->tx_state) {
    case 0:
        send_zeros(m, 32);
        m->tx_state = 1;
        break;
    case 1:
        send_char(m, kCR);
        send_char(m, kSTX);
        send_char(m, kCR);
        m->tx_state = 2;
        break;
    case 2: {
        int c = m->link.tx->Next();
        if (c >= 0) {
            send_char(m, c);
        } else {
            send_idle(m);
            // The pane ran dry with a stop asked for (or an end mark just
            // asked for it): the over ends here, and text behind an end
            // mark stays in the pane for the next over.
            if (m->link.tx->StopRequested()) m->tx_pane_done = true;
        }
        if (m->link.tx->StopRequested()) m->tx_state = 3;
        break;
    }
    case 3: {
        // Still draining text that was waiting when the stop came.
        int c = m->tx_pane_done ? -1 : m->link.tx->Next();
        if (c >= 0) {
            send_char(m, c);
        } else {
            send_char(m, kCR);
            send_char(m, kEOT);
            send_char(m, kCR);
            m->tx_state = 4;
        }
        break;
    }
    case 4:
        send_bit(m, 1);
        send_zeros(m, 31);
        m->tx_state = 5;
        break;
    case 5:
    case 6:
        send_zeros(m, 32);
        m->tx_state++;
        break;
    case 7:
        send_zeros(m, 12);
        m->tx_count = 0;  // an unfinished symbol is dropped
        m->tx_state = 8;
        break;
    default: break;
    }
}

void emit_symbol(MfskModem* m, int tone) {
    const TxSink sink = m->link.tx->Sink();
    if (sink.ats3) {
        Ats3SendSymbol(sink.ats3, sink.snd, tone, m->symbol_len);
        return;
    }
    const uint32_t inc =
        static_cast<uint32_t>(mfsk_f0(m, m->link.settings->TxFreq) + tone * m->spacing) * kPhasePerSixteenthHz;
    uint32_t phase = m->phase;
    for (int k = 0; k < m->symbol_len; ++k) {
        m->tx_buf[k] = static_cast<int16_t>(nco_sin(phase) >> 1);  // peak 16383
        phase += inc;
    }
    m->phase = phase;  // continuous phase across symbols
    sink.Output(m->tx_buf, m->symbol_len);
}

}  // namespace

void mfsk_tx_start(MfskModem* m) {
    m->tx_state = 0;
    m->tx_pane_done = false;
    m->tx_count = 0;
    m->tx_reg = 0;
    m->tx_head = m->tx_tail = 0;
    m->phase = 0;
    conv_encoder_reset(m->enc.get());
    mfsk_interleaver_clear(&m->tx_il);
}

int mfsk_tx_step(MfskModem* m) {
    while (m->tx_head == m->tx_tail) {
        if (m->tx_state >= 8) return -1;
        run_state(m);
    }
    const int tone = m->tx_queue[m->tx_head];
    m->tx_head = (m->tx_head + 1) % kMfskTxQueue;
    emit_symbol(m, tone);
    return 0;
}

}  // namespace mt
