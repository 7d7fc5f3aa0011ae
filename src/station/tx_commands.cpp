// Send, Tune, TX stop and TX kill on the active channel.
#include <string>

#include "audio/snd_modem.h"
#include "engine/station.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

constexpr int kEndSilenceSamples = 8;  // 1 ms at 8000 samples/s

// Runs the driver from a command. The audio engine ends a transmission when its
// last buffer comes back; one that finished here without queueing any audio (no
// modem and no TX delay, or a kill with nothing queued) gets a moment of silence
// so that there is a last buffer to come back.
void PumpFromCommand(Channel* ch, SndModem* snd) {
    if (!ChannelPumpTx(ch)) return;
    if (snd->OutputQueued != 0 || snd->OutputFill != 0 || !snd->Scratch.get()) return;
    for (int i = 0; i < kEndSilenceSamples; ++i) snd->Scratch[i] = 0;
    SndOutputSamples(snd, snd->Scratch.get(), kEndSilenceSamples);
    SndFlushOutput(snd);
}

// The end marks are not shown to the operator and a killed over must not leave
// one behind to end the next over early: every mark goes from the pane and from
// the text waiting behind it. The unsent text itself stays for the next Send.
void DropTxMarks(Channel* ch) {
    auto is_mark = [](char16_t c) { return c == RxMark || c == RxClearMark; };
    std::erase_if(ch->TxBacklog, is_mark);
    TextPane* tx = ch->TxWindow;
    if (!tx) return;
    const std::u16string text = tx->Text();
    bool dropped = false;
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        if (!is_mark(text[size_t(i)])) continue;
        tx->Select(i, i + 1);
        tx->ReplaceSelection(u"");
        if (i < ch->TxReadPos) ch->TxReadPos -= 1;
        dropped = true;
    }
    if (dropped) tx->SelectEnd();
}

}  // namespace

void StationStartTx(Station* st, bool tune) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ch || ChannelIsTransmitting(ch)) return;
    SndModem* snd = st->Snd;
    if (!snd) return;  // no audio engine: nothing can be sent
    ch->Snd = snd;
    SndCloseInput(snd, 1);
    ch->State = tune ? TxState::TuneDelay : TxState::TxDelay;
    snd->StagedCount = 0;
    snd->StagedRead = 0;
    if (st->Trx) TrxSetPtt(st->Trx, 1);
    if (!SndOpenOutput(snd, 0)) {
        // The engine has reported the error; go back to receiving as before the command.
        if (st->Trx) TrxSetPtt(st->Trx, 0);
        ChannelResetToRx(ch);
        SndOpenInput(snd);
        return;
    }
    PumpFromCommand(ch, snd);
}

void StationTxStop(Station* st) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ChannelIsTransmitting(ch) || ch->StopRequested) return;
    ch->StopRequested = 1;
    if (st->host) st->host->SwitchMenus(MenuSet::Stopping);
    // The next played buffer runs the driver on; a producer that queued nothing
    // (a silent tune burst) has no buffer to come back, so run it now.
    if (st->Snd && st->Snd->OutputDevice && st->Snd->OutputQueued == 0) PumpFromCommand(ch, st->Snd);
}

void StationTxKill(Station* st) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ChannelIsTransmitting(ch)) return;
    if (st->Trx) TrxSetPtt(st->Trx, 0);
    ch->StopRequested = 1;
    DropTxMarks(ch);
    if (TrxIsAts3(st->Trx)) {
        // The ATS3 still gets its end-of-data frame, postamble and tail after the
        // queued buffers, unless the driver has already sent them.
        if (ch->State != TxState::Finished) ch->State = TxState::EndOfData;
        // Normally the next played buffer runs the driver on; with nothing queued none will.
        if (st->Snd && st->Snd->OutputQueued == 0) PumpFromCommand(ch, st->Snd);
        return;
    }
    ch->State = TxState::Finished;
    if (st->Snd) SndCloseOutput(st->Snd);  // queued audio is dropped
    // The engine returns the channel to receive as the dropped buffers come back;
    // with nothing queued none come back, and the channel must not stay stuck.
    if (ChannelIsTransmitting(ch)) ChannelResetToRx(ch);
    if (st->Snd) SndOpenInput(st->Snd);
}

}  // namespace mt
