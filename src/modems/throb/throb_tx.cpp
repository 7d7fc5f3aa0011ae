// THROB transmitter: a preamble of idles, then one pulse per character (two for
// THROB's shifted characters). A whole symbol is built at once in the audio
// engine's scratch buffer and released in half-buffer pieces, one per step.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/throb/throb_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

constexpr int kPreamble = 4;  // idle symbols before the text

bool pending(const Channel* ch) { return ChannelTxSink(ch).StagedPending(); }

void exchange(ThrobModem* m) {
    if (m->family->mode != ModeThrobx) return;
    int t = m->idle_sym;
    m->idle_sym = m->space_sym;
    m->space_sym = t;
}

void send_symbol(ThrobModem* m, Channel* ch, int entry) {
    int t1 = m->pairs[entry][0], t2 = m->pairs[entry][1];  // tones 1..T
    if (ch->Reverse) {
        t1 = m->tones + 1 - t1;
        t2 = m->tones + 1 - t2;
    }
    const TxSink sink = ChannelTxSink(ch);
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
    const uint32_t inc1 = static_cast<uint32_t>(ch->TxFreq + m->tone_offsets[t1 - 1]) * kPhasePerSixteenthHz;
    const uint32_t inc2 = static_cast<uint32_t>(ch->TxFreq + m->tone_offsets[t2 - 1]) * kPhasePerSixteenthHz;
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

void throb_tx_start(ThrobModem* m, Channel* ch) {
    m->preamble_left = kPreamble;
    m->stopping = 0;
    reset_symbols(m);
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) {
        const int spacing = m->tone_offsets[1] - m->tone_offsets[0];
        Ats3SendToneMode(sink.ats3, sink.snd, ch->TxFreq - ((m->tones - 1) / 2) * spacing, spacing);
    }
}

int throb_tx_step(ThrobModem* m, Channel* ch) {
    if (pending(ch)) {
        ChannelTxSink(ch).ReleaseStaged();
        if (!pending(ch) && m->stopping) return -1;
        return 0;
    }
    if (m->stopping) return -1;
    if (m->preamble_left > 0) {
        send_symbol(m, ch, m->idle_sym);
        m->preamble_left--;
        exchange(m);
        return 0;
    }
    int c = ChannelNextTxChar(ch);
    if (c < 0) {
        if (ch->StopRequested) {
            send_symbol(m, ch, m->idle_sym);
            reset_symbols(m);
            m->stopping = 1;
            return pending(ch) ? 0 : -1;
        }
        send_symbol(m, ch, m->idle_sym);
        exchange(m);
        return 0;
    }
    if (m->family->mode == ModeThrob) {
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
            send_symbol(m, ch, kThrobShiftSym);
            send_symbol(m, ch, second);
            ChannelEchoTx(ch, c);
            return 0;
        }
    }
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    const int entry = c == ' ' ? -1 : find_entry(m, c);
    if (entry < 0) {
        send_symbol(m, ch, m->space_sym);  // a space, or a character the table lacks
        exchange(m);
    } else {
        send_symbol(m, ch, entry);
    }
    ChannelEchoTx(ch, c);
    return 0;
}

}  // namespace mt
