// RTTY transmitter: a 20-bit mark preamble, LTRS idle, letters/figures shifts
// and phase-continuous FSK; the echo follows the receiver's shift state.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "modems/rtty/baudot.h"
#include "modems/rtty/rtty.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// Appends one bit (or the stop) of n samples at out[pos..]; returns the new position.
// With an ATS3 transceiver the bit goes out as a tone-mode symbol instead.
int PutBit(const TxSink& sink, RttyModem* m, int bit, int n, int16_t* out, int pos) {
    const ChannelSettings& settings = *m->link.settings;
    const bool mark_upper = m->sub->mark_upper != settings.Reverse;
    const bool upper = (bit != 0) == mark_upper;
    if (sink.ats3) {
        Ats3SendSymbol(sink.ats3, sink.snd, upper ? 1 : 0, n);
        return pos;
    }
    const int half = m->shift >> 1;
    const uint32_t step = uint32_t(upper ? settings.TxFreq + half : settings.TxFreq - half) * kPhasePerSixteenthHz;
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
void SendCode(RttyModem* m, int code) {
    const TxSink sink = m->link.tx->Sink();
    int16_t* out = sink.Scratch();
    int pos = PutBit(sink, m, 0, m->bit_len, out, 0);
    for (int i = 0; i < 5; ++i) pos = PutBit(sink, m, (code >> i) & 1, m->bit_len, out, pos);
    pos = PutBit(sink, m, 1, m->stop_len, out, pos);
    if (pos > 0) sink.Output(out, pos);
    const int c = BaudotTranslate(code, &m->rx_shift, m->usos);
    if (c >= 0) m->link.tx->Echo(c);
}

}  // namespace

void RttyModem::StartTransmit() {
    rx_shift = tx_shift = kShiftLetters;
    preamble_left = 20;
    lead_ltrs = true;
    if (const TxSink sink = link.tx->Sink(); sink.ats3) {
        int lowest = link.settings->TxFreq - (shift >> 1);
        Ats3SendToneMode(sink.ats3, sink.snd, lowest < 0 ? 0 : lowest, shift);
    }
}

int RttyModem::TransmitStep() {
    const TxSink sink = link.tx->Sink();
    if (!sink.Ready()) return -1;
    if (preamble_left > 0) {
        const int n = PutBit(sink, this, 1, bit_len, sink.Scratch(), 0);
        if (n > 0) sink.Output(sink.Scratch(), n);
        preamble_left -= 1;
        return 0;
    }
    if (lead_ltrs) {
        // Every over opens with LTRS, so a receiver that noise has left in figures
        // reads the first word in letters.
        lead_ltrs = false;
        SendCode(this, kBaudotLtrs);
        tx_shift = kShiftLetters;
        return 0;
    }
    // Characters without a Baudot code are skipped here, within the step, so that
    // every step sends something: the transmit driver gives up on a run of steps
    // that send nothing, and a long run of such characters would stall the over.
    int code = -1, tables = 0;
    while (code < 0) {
        int c = link.tx->Next();
        if (c < 0) {
            if (link.tx->StopRequested()) return -1;
            SendCode(this, kBaudotLtrs);  // idle
            tx_shift = kShiftLetters;
            return 0;
        }
        if (c == ' ') {
            if (usos) {
                SendCode(this, kBaudotLtrs);
                tx_shift = kShiftLetters;
            }
            SendCode(this, kBaudotSpace);
            return 0;
        }
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        code = BaudotFind(c, &tables);
    }
    const int wanted = tx_shift == kShiftLetters ? 1 : 2;
    if (!(tables & wanted)) {
        if (tx_shift == kShiftLetters) {
            SendCode(this, kBaudotFigs);
            tx_shift = kShiftFigures;
        } else {
            SendCode(this, kBaudotLtrs);
            tx_shift = kShiftLetters;
        }
    }
    SendCode(this, code);
    return 0;
}

}  // namespace mt
