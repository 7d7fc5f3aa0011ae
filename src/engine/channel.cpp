// The channel record: creation with its defaults, release, and the mode switch
// that builds the modem (and the enhanced receiver) anew.
#include "engine/channel.h"

#include <new>

#include "dsp/fixed.h"
#include "engine/station.h"

namespace mt {

namespace {

void RefreshAfterModeChange(Channel* ch) {
    Host* host = ch->Owner ? ch->Owner->host : nullptr;
    if (!host) return;
    host->RebuildModemMenu();
    host->RebuildMacrosMenu();  // macros can depend on the mode
    host->RedrawWaterfallMarks();
}

const ModemSet* ModemsOf(const Channel* ch) { return ch->Owner ? ch->Owner->Modems : ch->LoneModems; }

// Whether the channel's set has an enhanced receiver for its mode and submode.
bool EnhancedCovers(const Channel* ch) {
    const ModemSet* set = ModemsOf(ch);
    if (!set || ch->Mode < 0 || ch->Mode >= kModeCount) return false;
    if (!set->enhanced[ch->Mode]) return false;
    const ReceiverCoversFn covers = set->enhanced_covers[ch->Mode];
    return !covers || covers(ch->Submode);
}

void BuildEnhanced(Channel* ch) {
    if (!EnhancedCovers(ch)) return;
    ch->enhanced = ModemsOf(ch)->enhanced[ch->Mode](ch->Link());
}

}  // namespace

Channel* ChannelNew(Station* owner, const ModemSet* lone_modems) {
    Channel* ch = new (std::nothrow) Channel();
    if (!ch) return nullptr;
    ch->Pending.reset(new (std::nothrow) uint32_t[kPendingCapacity]());
    ch->QsoFields = new (std::nothrow) QsoInfo();
    if (!ch->Pending || !ch->QsoFields) {
        delete ch->QsoFields;
        delete ch;  // and the pending buffer with it
        return nullptr;
    }
    ch->Owner = owner;
    ch->LoneModems = owner ? nullptr : lone_modems;
    if (owner) ch->Snd = owner->Snd;
    quarter_table_build();
    ChannelSetMode(ch);
    return ch;
}

void ChannelFree(Channel* ch) {
    if (!ch) return;
    // Detach the windows before destroying them, so nothing they report while going
    // away (a focus loss) reaches a half-freed channel.
    ch->PendingCount = 0;
    ch->RxWindow = nullptr;
    ch->TxWindow = nullptr;
    ch->Container = nullptr;
    ch->OwnedRx.reset();
    ch->OwnedTx.reset();
    ch->OwnedContainer.reset();
    ch->DropModem();
    delete ch->QsoFields;
    ch->QsoFields = nullptr;
    LogStop(&ch->Log);
    delete ch;
}

void ChannelSetMode(Channel* ch) {
    if (!ch) return;
    ch->State = TxState::Receiving;
    ch->RsidSymbolIndex = 0;
    ch->DropModem();
    const ModemSet* set = ModemsOf(ch);
    if (ModemConstructor make = ModemSetConstructor(set, ch->Mode)) ch->SetModem(make(ch->Link()));
    // The enhanced receiver takes the receive blocks of a modem that was built.
    if (ch->Receiver == ReceiverKind::Enhanced && ch->HasReceiver()) BuildEnhanced(ch);
    ch->ResetReceiver();
}

void Channel::DropModem() {
    enhanced.reset();
    modem.reset();
}

void Channel::ReceiveBlock(const int16_t* samples, int count) {
    if (enhanced)
        enhanced->ReceiveBlock(samples, count);
    else if (modem)
        modem->ReceiveBlock(samples, count);
}

void Channel::ResetReceiver() {
    if (enhanced)
        enhanced->ResetReceiver();
    else if (modem)
        modem->ResetReceiver();
}

void Channel::StartTransmit() {
    if (modem) modem->StartTransmit();
}

int Channel::TransmitStep() { return modem ? modem->TransmitStep() : -1; }

bool Channel::ReconfigureModem() {
    if (!modem) return false;
    const bool ok = modem->Reconfigure();
    FollowModemBandwidth();
    return ok;
}

void Channel::SetModem(std::unique_ptr<mt::Modem> m) {
    modem = std::move(m);
    FollowModemBandwidth();
}

void Channel::FollowModemBandwidth() {
    // A modem that names no bandwidth (AX.25 hears nothing) leaves the channel's.
    if (modem && modem->Bandwidth() != mt::Modem::kNoBandwidth) Bandwidth = modem->Bandwidth();
}

void ChannelModemPort::Deliver(int code) { ChannelDeliverRx(ch_, code); }
int ChannelModemPort::Next() { return ChannelNextTxChar(ch_); }
void ChannelModemPort::Echo(int code) { ChannelEchoTx(ch_, code); }
bool ChannelModemPort::StopRequested() const { return ch_->StopRequested; }
TxSink ChannelModemPort::Sink() const { return ChannelTxSink(ch_); }

void ChannelSelectMode(Channel* ch, int mode) {
    if (!ch || ChannelIsTransmitting(ch) || ch->Mode == mode) return;
    if (mode < 0 || mode >= kModeCount) return;  // no such mode: nothing to name or build
    ch->Mode = mode;
    ch->Submode = 0;  // the modem's default submode
    ChannelSetMode(ch);
    RefreshAfterModeChange(ch);
}

void ChannelSelectSubmode(Channel* ch, int submode) {
    if (!ch || ChannelIsTransmitting(ch) || ch->Submode == submode) return;
    ch->Submode = submode;
    ChannelSetMode(ch);
    RefreshAfterModeChange(ch);
}

void ChannelSelectReceiver(Channel* ch, ReceiverKind kind) {
    if (!ch || ChannelIsTransmitting(ch) || ch->Receiver == kind) return;
    ch->Receiver = kind;
    if (EnhancedCovers(ch)) {
        ChannelSetMode(ch);
        RefreshAfterModeChange(ch);
    }
}

bool ChannelHasEnhancedReceiver(const Channel* ch) { return ch && EnhancedCovers(ch); }

bool ChannelIsTransmitting(const Channel* ch) { return ch && ch->State != TxState::Receiving; }

}  // namespace mt
