// The TX delay and TX tail: silence at 8000 samples/s framing every transmission,
// handed to the sample output in chunks of at most 1024 samples.
#include <algorithm>
#include <cstring>

#include "audio/snd_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

constexpr int kSilenceChunk = 1024;
// The setup dialog offers 0..500 ms. A larger stored value is kept as stored but
// sends at most this much: one driver step must fit the output ring.
constexpr int kMaxSilenceMs = 500;

void SendSilence(SndModem* snd, int ms) {
    if (!snd || !snd->Scratch || ms <= 0) return;
    int n = std::min(ms, kMaxSilenceMs) * 8;  // 8 samples per millisecond
    while (n > 0) {
        const int m = std::min(n, kSilenceChunk);
        std::memset(snd->Scratch.get(), 0, m * sizeof(int16_t));
        SndOutputSamples(snd, snd->Scratch.get(), m);
        n -= m;
    }
}

}  // namespace

void TrxSendTxDelay(TrxCtrl* trx, SndModem* snd) {
    if (trx) SendSilence(snd, trx->TxDelay);
}

void TrxSendTxTail(TrxCtrl* trx, SndModem* snd) {
    if (trx) SendSilence(snd, trx->TxTail);
}

}  // namespace mt
