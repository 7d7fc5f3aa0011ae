// The PSK transmitter: ramp and reversal preamble, characters with raised-cosine
// crossfades between successive symbol vectors, idle, end sequence and ramp down.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"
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
void Crossfade(PskModem* m, int pi, int pq, int ni, int nq) {
    const TxSink sink = m->link.tx->Sink();
    if (!sink.Ready()) return;
    int16_t* out = sink.Scratch();
    const uint32_t step = uint32_t(m->link.settings->TxFreq) * kPhasePerSixteenthHz;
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

void SendSymbol(PskModem* m, int s) {
    if (m->qpsk && m->link.settings->Reverse) s = (-s) & 3;
    if (const TxSink sink = m->link.tx->Sink(); sink.ats3) {
        PskAts3Symbol(sink.ats3, sink.snd, &m->prev_i, m->symbol_len, s);
        return;
    }
    const int a = kRotation[s][0], b = kRotation[s][1];
    const int ni = m->prev_i * a - m->prev_q * b;
    const int nq = m->prev_q * a + m->prev_i * b;
    Crossfade(m, m->prev_i, m->prev_q, ni, nq);
    m->prev_i = ni;
    m->prev_q = nq;
}

// The first preamble symbol: a rise from silence to (1, 0); prev stays as it is.
void SendRamp(PskModem* m) {
    if (const TxSink sink = m->link.tx->Sink(); sink.ats3) {
        // The transceiver keys its own carrier: the rise is one symbol of idle.
        PskAts3Symbol(sink.ats3, sink.snd, &m->prev_i, m->symbol_len, kSymbolNoChange);
        return;
    }
    Crossfade(m, 0, 0, 1, 0);
}

void SendBit(PskModem* m, int bit) {
    if (m->qpsk) {
        SendSymbol(m, conv_encode(m->encoder.get(), bit));
    } else if (m->fec) {
        const int c = conv_encode(m->encoder.get(), bit);
        SendSymbol(m, (c & 1) * 2);
        SendSymbol(m, c & 2);
    } else {
        SendSymbol(m, bit ? kSymbolNoChange : kSymbolReversal);
    }
}

void SendChar(PskModem* m, int code) {
    const char* word = m->fec ? mfsk_varicode_word(code) : psk_varicode_word(code);
    for (const char* p = word; *p; ++p) SendBit(m, *p == '1');
    if (!m->fec) {  // the PSK31 Varicode gap between characters
        SendBit(m, 0);
        SendBit(m, 0);
    }
}

void SendEnd(PskModem* m) {
    // An MFSK varicode word is complete only when the 1 that begins the next word
    // arrives; the flush zeros and the steady carrier would instead extend the last
    // character's word (to another character or to none). One idle word first ends
    // it, exactly as if the stop had come one idle step later.
    if (m->fec) SendChar(m, 0);
    // Flush the encoder so the receiver's decoder releases the last character.
    const int flush_bits = m->qpsk ? 5 : m->fec ? 7 : 0;
    for (int k = 0; k < flush_bits; ++k) SendBit(m, 0);
    for (int k = 0; k < kSteadySymbols; ++k) SendSymbol(m, kSymbolNoChange);
    if (!m->link.tx->Sink().ats3) Crossfade(m, m->prev_i, m->prev_q, 0, 0);  // ramp down
}

}  // namespace

void PskModem::StartTransmit() {
    prev_i = 1;
    prev_q = 0;
    phase = 0;
    preamble_left = preamble_len;
    rx_bits = 0;
    if (encoder) conv_encoder_reset(encoder.get());
    if (const TxSink sink = link.tx->Sink(); sink.ats3) Ats3SendCarrierMode(sink.ats3, sink.snd, link.settings->TxFreq);
}

int PskModem::TransmitStep() {
    if (preamble_left > 0) {
        const bool first = preamble_left == preamble_len;
        --preamble_left;
        if (first)
            SendRamp(this);
        else
            SendSymbol(this, kSymbolReversal);
        return 0;
    }
    const int c = link.tx->Next();
    if (c < 0 && link.tx->StopRequested()) {
        SendEnd(this);
        return -1;
    }
    // Characters above 255 have no word in either varicode: they are not sent (and
    // not echoed, so the echo shows the gap); the step sends idle instead.
    if (c < 0 || c > 255) {
        if (fec) {
            SendChar(this, 0);  // the MFSK varicode word of NUL through the coder
        } else {
            // Two reversals, without the encoder even in QPSK31.
            SendSymbol(this, kSymbolReversal);
            SendSymbol(this, kSymbolReversal);
        }
        return 0;
    }
    SendChar(this, c);
    link.tx->Echo(c);
    return 0;
}

}  // namespace mt
