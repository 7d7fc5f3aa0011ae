// The transmit driver: a state machine in the channel (TxState), advanced one step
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

// The states in which a step does something: all but Receiving and Finished.
bool ValidDriverState(TxState s) { return s != TxState::Receiving && s != TxState::Finished; }

void RsidDecision(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    TxOscillators& osc = Oscillators(ch);
    if (ch->RsidTx && rsid_code_for(ch->Mode, ch->Submode, osc.RsidSymbols)) {
        osc.RsidPhase = 0;
        if (TrxIsAts3(trx)) Ats3SendToneMode(trx, snd, ch->TxFreq - kRsidTone0Offset, kRsidToneSpacing);
        ch->State = TxState::RsidSymbol;
        ch->RsidSymbolIndex = 0;
    } else {
        ch->State = TxState::ModemStart;  // no code for this mode: no RSID, silently
    }
}

void RsidSymbol(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    TxOscillators& osc = Oscillators(ch);
    const int k = ch->RsidSymbolIndex;
    const bool last = k == kRsidSymbols - 1;
    int v = osc.RsidSymbols[k] & 15;
    if (ch->Reverse) v = 15 - v;
    if (TrxIsAts3(trx)) {
        Ats3SendSymbol(trx, snd, v, kRsidSymbolSamples);
    } else if (snd && snd->Scratch.get()) {
        int n = RsidSymbolSamples(&osc.RsidPhase, v, ch->TxFreq, last, snd->Scratch.get());
        SndOutputSamples(snd, snd->Scratch.get(), n);
    }
    if (last) {
        ch->State = TxState::Ats3Gap;
        ch->RsidSymbolIndex = 0;
    } else {
        ch->RsidSymbolIndex = k + 1;
    }
}

void TuneCarrier(Channel* ch, TrxCtrl* trx, SndModem* snd) {
    if (ch->StopRequested) {
        ch->State = TxState::EndOfData;
        return;
    }
    if (TrxIsAts3(trx)) {
        Ats3TuneStep(trx, snd);  // one key-down frame and its idle time
        return;
    }
    if (!snd || !snd->Scratch.get()) return;
    TxOscillators& osc = Oscillators(ch);
    uint32_t step = static_cast<uint32_t>(ch->TxFreq) * kPhasePerSixteenthHz;
    for (int i = 0; i < kTuneSamples; ++i) {
        snd->Scratch[i] = static_cast<int16_t>(nco_sin(osc.TunePhase));  // full scale
        osc.TunePhase += step;
    }
    SndOutputSamples(snd, snd->Scratch.get(), kTuneSamples);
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
    case TxState::TxDelay:
        if (trx) TrxSendTxDelay(trx, snd);
        ch->State = TxState::Preamble;
        break;
    case TxState::Preamble:
        if (trx) Ats3SendPreamble(trx, snd);
        ch->State = TxState::RsidDecision;
        break;
    case TxState::RsidDecision: RsidDecision(ch, trx, snd); break;
    case TxState::Ats3Gap:
        if (TrxIsAts3(trx)) {
            Ats3SendEndOfData(trx, snd);
            Ats3SendGap(trx, snd);
        }
        ch->State = TxState::ModemStart;
        break;
    case TxState::ModemStart:
        // A channel whose modem could not be built ends its transmission through the tail.
        if (!ch->HasModem()) {
            ch->State = TxState::EndOfData;
            break;
        }
        ch->StartTransmit();
        ch->State = TxState::ModemStep;
        break;
    case TxState::ModemStep:
        // Without a modem ModemStart already went on to EndOfData; a modem lost since ends here.
        if (ch->TransmitStep() < 0) ch->State = TxState::EndOfData;
        break;
    case TxState::EndOfData:
        if (trx) Ats3SendEndOfData(trx, snd);
        ch->State = TxState::Postamble;
        break;
    case TxState::Postamble:
        if (trx) Ats3SendPostamble(trx, snd);
        ch->State = TxState::Tail;
        break;
    case TxState::Tail:
        if (trx) TrxSendTxTail(trx, snd);
        ch->State = TxState::Finished;
        // The audio engine ends a transmission once the last buffer has played and the
        // stop is requested; a modem that ended on its own must not leave it waiting.
        ch->StopRequested = 1;
        if (snd) SndFlushOutput(snd);
        return 1;
    case TxState::TuneDelay:
        if (trx) TrxSendTxDelay(trx, snd);
        ch->State = TxState::TunePreamble;
        break;
    case TxState::TunePreamble:
        if (trx) Ats3SendPreamble(trx, snd);
        ch->State = TxState::TuneCarrierMode;
        break;
    case TxState::TuneCarrierMode:
        if (TrxIsAts3(trx)) Ats3SendCarrierMode(trx, snd, ch->TxFreq);
        ch->State = TxState::TuneCarrier;
        break;
    case TxState::TuneCarrier: TuneCarrier(ch, trx, snd); break;
    case TxState::RsidSymbol: RsidSymbol(ch, trx, snd); break;
    case TxState::Receiving:
    case TxState::Finished: break;  // not reached: ValidDriverState
    }
    return 0;
}

int ChannelPumpTx(Channel* ch) {
    if (!ch || !ch->Snd) return 0;
    SndModem* snd = ch->Snd;
    int silent = 0;
    while (ValidDriverState(ch->State) && SndOutputHasRoom(snd)) {
        const TxState state = ch->State;
        const int symbol = ch->RsidSymbolIndex;
        int queued = snd->OutputQueued, pos = snd->OutputPos, fill = snd->OutputFill;
        if (ChannelTxDriverStep(ch)) return 1;
        bool progress = ch->State != state || ch->RsidSymbolIndex != symbol || snd->OutputQueued != queued ||
                        snd->OutputPos != pos || snd->OutputFill != fill;
        silent = progress ? 0 : silent + 1;
        if (silent >= kMaxSilentSteps) return 0;
    }
    return 0;
}

void ChannelResetToRx(Channel* ch) {
    if (!ch) return;
    ch->State = TxState::Receiving;
    ch->RsidSymbolIndex = 0;
    ch->StopRequested = 0;
}

}  // namespace mt
