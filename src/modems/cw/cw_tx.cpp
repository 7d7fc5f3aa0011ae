// CW transmitter: element strings keyed on a carrier with 4 ms raised-cosine
// edges, as many elements per step as the audio engine has room for.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "modems/cw/cw.h"
#include "modems/cw/cw_internal.h"
#include "modems/cw/morse.h"
#include "trx/ats3.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

constexpr int kWordSpaceElements = 5;  // with the 3 after a character: 8 dots between words

void SendElement(const TxSink& sink, CwModem* m, int key) {
    const int n = m->element_len;
    const uint32_t step = uint32_t(m->link.settings->TxFreq) * kPhasePerSixteenthHz;
    int16_t* out = sink.Scratch();
    if (TrxCtrl* trx = sink.ats3) {
        // The transceiver keys its own carrier: a key change is a 3-bit frame (2 key
        // down, 1 key up) and the rest of the element idles; an unchanged key idles
        // for the whole element. Idle spans are thirds of a sample for BELL202.
        const bool bell = trx->Type == TrxAts3Bell202;
        m->phase += step * uint32_t(n);
        if (key != m->tx_key) {
            Ats3SendFrame(trx, sink.snd, key ? 2 : 1, 3);
            const int rest = bell ? 3 * n - 100 : n - 20;
            if (rest > 0) Ats3SendIdle(trx, sink.snd, rest);
        } else {
            Ats3SendIdle(trx, sink.snd, bell ? 3 * n : n);
        }
        m->tx_key = key;
        return;
    }
    const int32_t* up = CwRampUp();
    uint32_t phase = m->phase;
    const int edge = n < 32 ? n : 32;
    if (key) {
        int i = 0;
        if (!m->tx_key)
            for (; i < edge; ++i, phase += step) out[i] = int16_t((nco_sin(phase) * up[i]) >> 17);
        for (; i < n; ++i, phase += step) out[i] = int16_t(nco_sin(phase) >> 1);
    } else {
        int i = 0;
        if (m->tx_key)
            for (; i < edge; ++i, phase += step) out[i] = int16_t((nco_sin(phase) * up[31 - i]) >> 17);
        phase += step * uint32_t(n - i);
        for (; i < n; ++i) out[i] = 0;
    }
    // The phase has advanced by one step for every sample, also in silence.
    m->phase = phase;
    m->tx_key = key;
    sink.Output(out, n);
}

void Queue(CwModem* m, const uint8_t* elements, int count) {
    for (int i = 0; i < count && m->tx_count < kCwMaxElements; ++i) m->tx_elements[m->tx_count++] = elements[i];
}

}  // namespace

void CwModem::StartTransmit() {
    phase = 0;
    tx_pos = tx_count = 0;
    tx_key = 0;
    if (const TxSink sink = link.tx->Sink(); sink.ats3) Ats3SendCarrierMode(sink.ats3, sink.snd, link.settings->TxFreq);
}

int CwModem::TransmitStep() {
    CwModem* m = this;
    const TxSink sink = link.tx->Sink();
    if (!sink.Ready()) return -1;
    if (m->tx_pos < m->tx_count) {
        while (m->tx_pos < m->tx_count && sink.HasRoom()) SendElement(sink, m, m->tx_elements[m->tx_pos++]);
        if (m->tx_pos >= m->tx_count) m->tx_pos = m->tx_count = 0;
        return 0;
    }
    const int c = link.tx->Next();
    if (c < 0) {
        if (link.tx->StopRequested()) return -1;
        SendElement(sink, m, 0);
        return 0;
    }
    if (c == ' ' || c == '\n') {
        static constexpr uint8_t kWordSpace[kWordSpaceElements] = {};
        Queue(m, kWordSpace, kWordSpaceElements);
        link.tx->Echo(c);
        return 0;
    }
    // A speed set on the channel without the command handler's call is taken
    // over at the next character.
    if (CwClampTxSpeed(link.settings->CwTxSpeed) != m->tx_speed) ApplyTxSpeed();
    if (!m->in_sync) CwComputeTiming(m);
    uint8_t elements[kCwMaxElements];
    Queue(m, elements, MorseElements(c, elements, kCwMaxElements));
    if (c != 0) link.tx->Echo(c);
    return 0;
}

}  // namespace mt
