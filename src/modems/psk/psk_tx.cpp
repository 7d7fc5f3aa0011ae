// The PSK transmitter: ramp and reversal preamble, characters with raised-cosine
// crossfades between successive symbol vectors, idle, end sequence and ramp down.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"
#include "engine/channel.h"
#include "modems/psk/psk_ats3.h"
#include "modems/psk/psk_modem.h"
#include "modems/psk/psk_varicode.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

// Symbol 2 keeps the phase, 0 reverses it, 1 and 3 turn it a quarter back or forward.
constexpr int kSymbolNoChange = 2;
constexpr int kSymbolReversal = 0;
constexpr int kRotation[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
constexpr int kSteadySymbols = 31;  // unmodulated carrier at the end of a transmission

// One symbol of samples: crossfade from vector (pi, pq) to (ni, nq) over L samples,
// built in the audio engine's scratch buffer. A steady carrier has amplitude 16383.
void Crossfade(Channel* ch, PskModem* m, int pi, int pq, int ni, int nq) {
    const TxSink sink = ChannelTxSink(ch);
    if (!sink.Ready()) return;
    int16_t* out = sink.Scratch();
    const uint32_t step = uint32_t(ch->TxFreq) * kPhasePerSixteenthHz;
    const int L = m->symbol_len;
    for (int i = 0; i < L; ++i) {
        const int32_t w = m->shape[i];
        const int32_t a = (32767 - w) * ni + w * pi;
        const int32_t b = (32767 - w) * nq + w * pq;
        out[i] = int16_t(mix_up(a, b, m->phase) >> 16);
        m->phase += step;
    }
    sink.Output(out, L);
}

void SendSymbol(Channel* ch, PskModem* m, int s) {
    if (m->qpsk && ch->Reverse) s = (-s) & 3;
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) {
        PskAts3Symbol(sink.ats3, sink.snd, &m->prev_i, m->symbol_len, s);
        return;
    }
    const int a = kRotation[s][0], b = kRotation[s][1];
    const int ni = m->prev_i * a - m->prev_q * b;
    const int nq = m->prev_q * a + m->prev_i * b;
    Crossfade(ch, m, m->prev_i, m->prev_q, ni, nq);
    m->prev_i = ni;
    m->prev_q = nq;
}

// The first preamble symbol: a rise from silence to (1, 0); prev stays as it is.
void SendRamp(Channel* ch, PskModem* m) {
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) {
        // The transceiver keys its own carrier: the rise is one symbol of idle.
        PskAts3Symbol(sink.ats3, sink.snd, &m->prev_i, m->symbol_len, kSymbolNoChange);
        return;
    }
    Crossfade(ch, m, 0, 0, 1, 0);
}

void SendBit(Channel* ch, PskModem* m, int bit) {
    if (m->qpsk) {
        SendSymbol(ch, m, conv_encode(m->encoder.get(), bit));
    } else if (m->fec) {
        const int c = conv_encode(m->encoder.get(), bit);
        SendSymbol(ch, m, (c & 1) * 2);
        SendSymbol(ch, m, c & 2);
    } else {
        SendSymbol(ch, m, bit ? kSymbolNoChange : kSymbolReversal);
    }
}

void SendChar(Channel* ch, PskModem* m, int code) {
    const char* word = m->fec ? mfsk_varicode_word(code) : psk_varicode_word(code);
    for (const char* p = word; *p; ++p) SendBit(ch, m, *p == '1');
    if (!m->fec) {  // the PSK31 Varicode gap between characters
        SendBit(ch, m, 0);
        SendBit(ch, m, 0);
    }
}

void SendEnd(Channel* ch, PskModem* m) {
    // An MFSK varicode word is complete only when the 1 that begins the next word
    // arrives; the flush zeros and the steady carrier would instead extend the last
    // character's word (to another character or to none). One idle word first ends
    // it, exactly as if the stop had come one idle step later.
    if (m->fec) SendChar(ch, m, 0);
    // Flush the encoder so the receiver's decoder releases the last character.
    const int flush_bits = m->qpsk ? 5 : m->fec ? 7 : 0;
    for (int k = 0; k < flush_bits; ++k) SendBit(ch, m, 0);
    for (int k = 0; k < kSteadySymbols; ++k) SendSymbol(ch, m, kSymbolNoChange);
    if (!ChannelTxSink(ch).ats3) Crossfade(ch, m, m->prev_i, m->prev_q, 0, 0);  // ramp down
}

}  // namespace

void PskTxStart(Channel* ch) {
    auto* m = static_cast<PskModem*>(ch->Modem);
    if (!m) return;
    m->prev_i = 1;
    m->prev_q = 0;
    m->phase = 0;
    m->preamble_left = m->preamble_len;
    m->rx_bits = 0;
    if (m->encoder) conv_encoder_reset(m->encoder.get());
    if (const TxSink sink = ChannelTxSink(ch); sink.ats3) Ats3SendCarrierMode(sink.ats3, sink.snd, ch->TxFreq);
}

int PskTxStep(Channel* ch) {
    auto* m = static_cast<PskModem*>(ch->Modem);
    if (!m) return -1;
    if (m->preamble_left > 0) {
        const bool first = m->preamble_left == m->preamble_len;
        --m->preamble_left;
        if (first)
            SendRamp(ch, m);
        else
            SendSymbol(ch, m, kSymbolReversal);
        return 0;
    }
    const int c = ChannelNextTxChar(ch);
    if (c < 0 && ch->StopRequested) {
        SendEnd(ch, m);
        return -1;
    }
    // Characters above 255 have no word in either varicode: they are not sent (and
    // not echoed, so the echo shows the gap); the step sends idle instead.
    if (c < 0 || c > 255) {
        if (m->fec) {
            SendChar(ch, m, 0);  // the MFSK varicode word of NUL through the coder
        } else {
            // Two reversals, without the encoder even in QPSK31.
            SendSymbol(ch, m, kSymbolReversal);
            SendSymbol(ch, m, kSymbolReversal);
        }
        return 0;
    }
    SendChar(ch, m, c);
    ChannelEchoTx(ch, c);
    return 0;
}

}  // namespace mt
