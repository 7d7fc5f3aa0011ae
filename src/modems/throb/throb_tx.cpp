// THROB transmitter: a preamble of idles, then one pulse per character (two for
// THROB's shifted characters). A whole symbol is built at once in the audio
// engine's scratch buffer and released in half-buffer pieces, one per step.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "modems/throb/throb_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

constexpr int kPreamble = 4;  // idle symbols before the text

bool pending(const ThrobModem* m) { return m->link.tx->Sink().StagedPending(); }

void exchange(ThrobModem* m) {
    if (m->family->mode != ModeThrobx) return;
    int t = m->idle_sym;
    m->idle_sym = m->space_sym;
    m->space_sym = t;
}

void send_symbol(ThrobModem* m, int entry) {
    const ChannelSettings& settings = *m->link.settings;
    int t1 = m->pairs[entry][0], t2 = m->pairs[entry][1];  // tones 1..T
    if (settings.Reverse) {
        t1 = m->tones + 1 - t1;
        t2 = m->tones + 1 - t2;
    }
    const TxSink sink = m->link.tx->Sink();
    if (TrxCtrl* trx = sink.ats3) {
        const int q = m->symbol_len / 4;
        Ats3SendSymbol(trx, sink.snd, t1 - 1, q);
        Ats3SendSymbol(trx, sink.snd, t2 - 1, q);
        Ats3SendSymbol(trx, sink.snd, t1 - 1, q);
        Ats3SendSymbol(trx, sink.snd, t2 - 1, q);
        return;
    }
    int16_t* out = sink.StageSpace(m->symbol_len);
    if (!out) return;
    const uint32_t inc1 = static_cast<uint32_t>(settings.TxFreq + m->tone_offsets[t1 - 1]) * kPhasePerSixteenthHz;
    const uint32_t inc2 = static_cast<uint32_t>(settings.TxFreq + m->tone_offsets[t2 - 1]) * kPhasePerSixteenthHz;
    uint32_t ph1 = 0, ph2 = 0;  // every symbol starts at phase 0
    for (int k = 0; k < m->symbol_len; ++k) {
        const int32_t s = (nco_sin(ph1) + nco_sin(ph2)) >> 1;
        out[k] = static_cast<int16_t>((s * m->tx_pulse[k]) >> 16);  // peak 16383
        ph1 += inc1;
        ph2 += inc2;
    }
    if (sink.Stage(m->symbol_len)) sink.ReleaseStaged();
}

void reset_symbols(ThrobModem* m) {
    m->idle_sym = m->family->idle_sym;
    m->space_sym = m->family->space_sym;
}

// The last table entry holding the character, or -1. Code 0 is never looked
// up: in the tables it marks the idle and (THROB) the shift symbol.
int find_entry(const ThrobModem* m, int c) {
    if (c == 0) return -1;
    for (int k = m->nsym - 1; k >= 0; --k)
        if (m->chars[k] == c) return k;
    return -1;
}

}  // namespace

void ThrobModem::StartTransmit() {
    preamble_left = kPreamble;
    stopping = false;
    reset_symbols(this);
    if (const TxSink sink = link.tx->Sink(); sink.ats3) {
        const int spacing = tone_offsets[1] - tone_offsets[0];
        Ats3SendToneMode(sink.ats3, sink.snd, link.settings->TxFreq - ((tones - 1) / 2) * spacing, spacing);
    }
}

int ThrobModem::TransmitStep() {
    if (pending(this)) {
        link.tx->Sink().ReleaseStaged();
        if (!pending(this) && stopping) return -1;
        return 0;
    }
    if (stopping) return -1;
    if (preamble_left > 0) {
        send_symbol(this, idle_sym);
        preamble_left--;
        exchange(this);
        return 0;
    }
    int c = link.tx->Next();
    if (c < 0) {
        if (link.tx->StopRequested()) {
            send_symbol(this, idle_sym);
            reset_symbols(this);
            stopping = true;
            return pending(this) ? 0 : -1;
        }
        send_symbol(this, idle_sym);
        exchange(this);
        return 0;
    }
    if (family->mode == ModeThrob) {
        // Characters reached through the shift symbol.
        int second = -1;
        if (c == '\n' || c == '\r')
            second = 0;
        else if (c == '=')
            second = 9;
        else if (c == '?')
            second = 20;
        else if (c == '@')
            second = 13;
        if (second >= 0) {
            send_symbol(this, kThrobShiftSym);
            send_symbol(this, second);
            link.tx->Echo(c);
            return 0;
        }
    }
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    const int entry = c == ' ' ? -1 : find_entry(this, c);
    if (entry < 0) {
        send_symbol(this, space_sym);  // a space, or a character the table lacks
        exchange(this);
    } else {
        send_symbol(this, entry);
    }
    link.tx->Echo(c);
    return 0;
}

}  // namespace mt
