// The transmit driver: a numbered state machine in the channel, advanced one step
// at a time while the audio engine's output queue has room.
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/station.h"
#include "rsid/rsid.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

constexpr int kTuneSamples = 256;
// A step that neither changes the state nor queues output is allowed this many
// times in a row per pump; a modem that stays silent (the inert AX25) would
// otherwise hold the engine forever. The transmission then waits for TX kill.
constexpr int kMaxSilentSteps = 256;

TxOscillators& Oscillators(Channel* ch) { return ch->Owner ? ch->Owner->Tx : ch->LoneTx; }
TrxCtrl* Trx(const Channel* ch) { return ch->Owner ? ch->Owner->Trx : nullptr; }

}  // namespace

TxSink ChannelTxSink(const Channel* ch) { return SndTxSink(ch->Snd, Trx(ch)); }

namespace {

bool ValidDriverState(int s) {
    return (s >= kStateTxDelay && s <= kStateTail) || (s >= kStateTuneDelay && s <= kStateTuneCarrier);
}

void RsidDecision(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    TxOscillators& osc = Oscillators(ch);
    if (ch->RsidTx && rsid_code_for(ch->Mode, ch->Submode, osc.RsidSymbols)) {
        osc.RsidPhase = 0;
        if (TrxIsAts3(trx)) Ats3SendToneMode(trx, snd, ch->TxFreq - kRsidTone0Offset, kRsidToneSpacing);
        ch->State = kStateRsidFirst;
    } else {
        ch->State = kStateModemStart;  // no code for this mode: no RSID, silently
    }
}

void RsidSymbol(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    TxOscillators& osc = Oscillators(ch);
    int k = ch->State - kStateRsidFirst;
    int v = osc.RsidSymbols[k] & 15;
    if (ch->Reverse) v = 15 - v;
    if (TrxIsAts3(trx)) {
        Ats3SendSymbol(trx, snd, v, kRsidSymbolSamples);
    } else if (snd && snd->Scratch) {
        int n = RsidSymbolSamples(&osc.RsidPhase, v, ch->TxFreq, ch->State == kStateRsidLast, snd->Scratch);
        SndOutputSamples(snd, snd->Scratch, n);
    }
    ch->State += 1;
}

void TuneCarrier(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    if (ch->StopRequested) {
        ch->State = kStateEndOfData;
        return;
    }
    if (TrxIsAts3(trx)) {
        Ats3TuneStep(trx, snd);  // one key-down frame and its idle time
        return;
    }
    if (!snd || !snd->Scratch) return;
    TxOscillators& osc = Oscillators(ch);
    uint32_t step = static_cast<uint32_t>(ch->TxFreq) * kPhasePerSixteenthHz;
    for (int i = 0; i < kTuneSamples; ++i) {
        snd->Scratch[i] = static_cast<int16_t>(nco_sin(osc.TunePhase));  // full scale
        osc.TunePhase += step;
    }
    SndOutputSamples(snd, snd->Scratch, kTuneSamples);
}

}  // namespace

int RsidSymbolSamples(uint32_t* phase, int v, int tx_freq, bool last, int16_t* out) {
    return rsid_symbol_samples(phase, v, tx_freq, last, out);
}

int ChannelTxDriverStep(Channel* ch) {
    if (!ch || !ValidDriverState(ch->State)) return 0;
    TrxCtrl* trx = Trx(ch);
    SndModem* snd = ch->Snd;
    switch (ch->State) {
    case kStateTxDelay:
        if (trx) TrxSendTxDelay(trx, snd);
        ch->State = 3;
        break;
    case 3:
        if (trx) Ats3SendPreamble(trx, snd);
        ch->State = kStateRsidDecision;
        break;
    case kStateRsidDecision: RsidDecision(ch, trx, snd); break;
    case kStateAts3Gap:
        if (TrxIsAts3(trx)) {
            Ats3SendEndOfData(trx, snd);
            Ats3SendGap(trx, snd);
        }
        ch->State = kStateModemStart;
        break;
    case kStateModemStart:
        // A channel whose modem could not be built ends its transmission through the tail.
        if (!ch->TxStart || !ch->TxStep) {
            ch->State = kStateEndOfData;
            break;
        }
        ch->TxStart(ch);
        ch->State = kStateModemStep;
        break;
    case kStateModemStep:
        // Without a modem state 21 already went on to 23; an empty slot here does nothing.
        if (ch->TxStep && ch->TxStep(ch) < 0) ch->State = kStateEndOfData;
        break;
    case kStateEndOfData:
        if (trx) Ats3SendEndOfData(trx, snd);
        ch->State = kStatePostamble;
        break;
    case kStatePostamble:
        if (trx) Ats3SendPostamble(trx, snd);
        ch->State = kStateTail;
        break;
    case kStateTail:
        if (trx) TrxSendTxTail(trx, snd);
        ch->State = kStateFinished;
        // The audio engine ends a transmission once the last buffer has played and the
        // stop is requested; a modem that ended on its own must not leave it waiting.
        ch->StopRequested = 1;
        if (snd) SndFlushOutput(snd);
        return 1;
    case kStateTuneDelay:
        if (trx) TrxSendTxDelay(trx, snd);
        ch->State = 28;
        break;
    case 28:
        if (trx) Ats3SendPreamble(trx, snd);
        ch->State = 29;
        break;
    case 29:
        if (TrxIsAts3(trx)) Ats3SendCarrierMode(trx, snd, ch->TxFreq);
        ch->State = kStateTuneCarrier;
        break;
    case kStateTuneCarrier: TuneCarrier(ch, trx, snd); break;
    default:  // 5..19
        RsidSymbol(ch, trx, snd);
        break;
    }
    return 0;
}

int ChannelPumpTx(Channel* ch) {
    if (!ch || !ch->Snd) return 0;
    SndModem* snd = ch->Snd;
    int silent = 0;
    while (ValidDriverState(ch->State) && SndOutputHasRoom(snd)) {
        int state = ch->State, queued = snd->OutputQueued, pos = snd->OutputPos, fill = snd->OutputFill;
        if (ChannelTxDriverStep(ch)) return 1;
        bool progress =
            ch->State != state || snd->OutputQueued != queued || snd->OutputPos != pos || snd->OutputFill != fill;
        silent = progress ? 0 : silent + 1;
        if (silent >= kMaxSilentSteps) return 0;
    }
    return 0;
}

void ChannelResetToRx(Channel* ch) {
    if (!ch) return;
    ch->State = kStateReceiving;
    ch->StopRequested = 0;
}

}  // namespace mt
