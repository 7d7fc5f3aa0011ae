// Send, Tune, TX stop and TX kill on the active channel.
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "trx/trx_ctrl.h"

namespace mt {

void StationStartTx(Station* st, bool tune) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ch || ChannelIsTransmitting(ch)) return;
    SndModem* snd = st->Snd;
    if (!snd) return;   // no audio engine: nothing can be sent
    ch->Snd = snd;
    SndCloseInput(snd, 1);
    ch->State = tune ? kStateTuneDelay : kStateTxDelay;
    snd->StagedCount = 0;
    snd->StagedRead = 0;
    if (st->Trx) TrxSetPtt(st->Trx, 1);
    if (!SndOpenOutput(snd, 0)) {
        // The error box has been shown; go back to receiving as before the command.
        if (st->Trx) TrxSetPtt(st->Trx, 0);
        ChannelResetToRx(ch);
        SndOpenInput(snd);
        return;
    }
    ChannelPumpTx(ch);
}

void StationTxStop(Station* st) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ChannelIsTransmitting(ch) || ch->StopRequested) return;
    ch->StopRequested = 1;
    if (st->host) st->host->SwitchMenus(MenuSet::Stopping);
}

void StationTxKill(Station* st) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ChannelIsTransmitting(ch)) return;
    if (st->Trx) TrxSetPtt(st->Trx, 0);
    ch->StopRequested = 1;
    if (TrxIsAts3(st->Trx)) {
        // The ATS3 still gets its end-of-data frame, postamble and tail after the
        // queued buffers, unless the driver has already sent them.
        if (ch->State != kStateFinished) ch->State = kStateEndOfData;
        // Normally the next played buffer runs the driver on; with nothing queued none will.
        if (st->Snd && st->Snd->OutputQueued == 0) ChannelPumpTx(ch);
        return;
    }
    ch->State = kStateFinished;
    if (st->Snd) SndCloseOutput(st->Snd);   // queued audio is dropped
    // The engine returns the channel to receive as the dropped buffers come back;
    // with nothing queued none come back, and the channel must not stay stuck.
    if (ChannelIsTransmitting(ch)) ChannelResetToRx(ch);
    if (st->Snd) SndOpenInput(st->Snd);
}

}  // namespace mt
