// The station as the sound engine sees it: input buffers go to the receive
// dispatch, replayed history to the active channel, and played output buffers
// drive the active channel's transmit driver and the keying.
#include "engine/station.h"
#include "trx/trx_ctrl.h"

namespace mt {

void Station::DispatchInput(const int16_t* raw, int bytes) { StationDispatchInput(this, raw, bytes); }

bool Station::CanReplay() const {
    const Channel* ch = ActiveChannel();
    return ch && ch->HasReceiver();
}

void Station::Replay(const int16_t* samples, int count) {
    if (Channel* ch = ActiveChannel()) ch->ReceiveBlock(samples, count);
}

bool Station::OverRunning() const { return ChannelIsTransmitting(ActiveChannel()); }

bool Station::OverWantsAudio() const {
    const Channel* ch = ActiveChannel();
    return ChannelIsTransmitting(ch) && ch->State != TxState::Finished;
}

bool Station::OverEnding() const {
    const Channel* ch = ActiveChannel();
    return ch && (ch->StopRequested || ch->State == TxState::Finished);
}

void Station::PumpOver() {
    if (Channel* ch = ActiveChannel()) ChannelPumpTx(ch);
}

void Station::FinishOver() {
    if (Channel* ch = ActiveChannel()) {
        ch->StopRequested = true;
        ch->State = TxState::Finished;
    }
}

void Station::ReturnToReceive() {
    if (Channel* ch = ActiveChannel()) ChannelResetToRx(ch);
}

void Station::ReleasePtt() {
    if (Trx) TrxSetPtt(Trx, 0);
}

}  // namespace mt
