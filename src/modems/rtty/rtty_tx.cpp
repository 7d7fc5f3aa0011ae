// RTTY transmitter: a 20-bit mark preamble, LTRS idle, letters/figures shifts
// and phase-continuous FSK; the echo follows the receiver's shift state.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"
#include "modems/rtty/rtty_ops.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// Appends one bit (or the stop) of n samples at out[pos..]; returns the new position.
// With an ATS3 transceiver the bit goes out as a tone-mode symbol instead.
int PutBit(Channel* ch, const TxSink& sink, RttyModem* m, int bit, int n, int16_t* out, int pos) {
    const bool mark_upper = m->sub->mark_upper != (ch->Reverse != 0);
    const bool upper = (bit != 0) == mark_upper;
    if (sink.ats3) {
        Ats3SendSymbol(sink.ats3, sink.snd, upper ? 1 : 0, n);
        return pos;
    }
    const int half = m->shift >> 1;
    const uint32_t step = uint32_t(upper ? ch->TxFreq + half : ch->TxFreq - half) * kPhasePerSixteenthHz;
    uint32_t phase = m->phase_hi;
    for (int i = 0; i < n; ++i) {
        out[pos + i] = int16_t(nco_sin(phase) >> 1);  // half scale, 16383
        phase += step;
    }
    m->phase_hi = phase;
    return pos + n;
}

// Start bit, five data bits from bit 0 upward, one and a half stop bits; then the
// echo of the code as the receiver would decode it.
void SendCode(Channel* ch, RttyModem* m, int code) {
    const TxSink sink = ChannelTxSink(ch);
    int16_t* out = sink.Scratch();
    int pos = PutBit(ch, sink, m, 0, m->bit_len, out, 0);
    for (int i = 0; i < 5; ++i) pos = PutBit(ch, sink, m, (code >> i) & 1, m->bit_len, out, pos);
    pos = PutBit(ch, sink, m, 1, m->stop_len, out, pos);
    if (pos > 0) sink.Output(out, pos);
    const int c = BaudotTranslate(code, &m->rx_shift, m->usos);
    if (c >= 0) ChannelEchoTx(ch, c);
}

}  // namespace

void RttyTxStart(Channel* ch) {
    auto* m = static_cast<RttyModem*>(ch->Modem);
    m->rx_shift = m->tx_shift = kShiftLetters;
    m->preamble_left = 20;
    m->lead_ltrs = 1;
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) {
        int lowest = ch->TxFreq - (m->shift >> 1);
        Ats3SendToneMode(sink.ats3, sink.snd, lowest < 0 ? 0 : lowest, m->shift);
    }
}

int RttyTxStep(Channel* ch) {
    auto* m = static_cast<RttyModem*>(ch->Modem);
    const TxSink sink = ChannelTxSink(ch);
    if (!m || !sink.Ready()) return -1;
    if (m->preamble_left > 0) {
        const int n = PutBit(ch, sink, m, 1, m->bit_len, sink.Scratch(), 0);
        if (n > 0) sink.Output(sink.Scratch(), n);
        m->preamble_left -= 1;
        return 0;
    }
    if (m->lead_ltrs) {
        // Every over opens with LTRS, so a receiver that noise has left in figures
        // reads the first word in letters.
        m->lead_ltrs = 0;
        SendCode(ch, m, kBaudotLtrs);
        m->tx_shift = kShiftLetters;
        return 0;
    }
    // Characters without a Baudot code are skipped here, within the step, so that
    // every step sends something: the transmit driver gives up on a run of steps
    // that send nothing, and a long run of such characters would stall the over.
    int code = -1, tables = 0;
    while (code < 0) {
        int c = ChannelNextTxChar(ch);
        if (c < 0) {
            if (ch->StopRequested) return -1;
            SendCode(ch, m, kBaudotLtrs);  // idle
            m->tx_shift = kShiftLetters;
            return 0;
        }
        if (c == ' ') {
            if (m->usos) {
                SendCode(ch, m, kBaudotLtrs);
                m->tx_shift = kShiftLetters;
            }
            SendCode(ch, m, kBaudotSpace);
            return 0;
        }
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        code = BaudotFind(c, &tables);
    }
    const int wanted = m->tx_shift == kShiftLetters ? 1 : 2;
    if (!(tables & wanted)) {
        if (m->tx_shift == kShiftLetters) {
            SendCode(ch, m, kBaudotFigs);
            m->tx_shift = kShiftFigures;
        } else {
            SendCode(ch, m, kBaudotLtrs);
            m->tx_shift = kShiftLetters;
        }
    }
    SendCode(ch, m, code);
    return 0;
}

}  // namespace mt
