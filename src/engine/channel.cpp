// The channel record: creation with its defaults, release, and the mode switch
// that replaces the modem behind the five slots.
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

void EnhancedRxBlock(Channel* ch, const int16_t* samples, int count) { ch->Enhanced->Block(ch, samples, count); }
void EnhancedRxReset(Channel* ch) { ch->Enhanced->Reset(ch); }

const ModemSet* ModemsOf(const Channel* ch) { return ch->Owner ? ch->Owner->Modems : ch->LoneModems; }

EnhancedConstructor EnhancedFor(const Channel* ch) {
    const ModemSet* set = ModemsOf(ch);
    if (!set || ch->Mode < 0 || ch->Mode >= kModeCount) return nullptr;
    const EnhancedCoversFn covers = set->enhanced_covers[ch->Mode];
    return covers && !covers(ch->Submode) ? nullptr : set->enhanced[ch->Mode];
}

}  // namespace

Channel* ChannelNew(Station* owner, const ModemSet* lone_modems) {
    Channel* ch = new (std::nothrow) Channel();
    if (!ch) return nullptr;
    ch->Pending.reset(new (std::nothrow) uint32_t[kPendingCapacity]());
    ch->QsoFields = QsoNew();
    if (!ch->Pending || !ch->QsoFields) {
        QsoRelease(ch->QsoFields);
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
    ch->Enhanced.reset();
    if (ch->Destroy) ch->Destroy(ch);
    ChannelClearSlots(ch);
    QsoRelease(ch->QsoFields);
    ch->QsoFields = nullptr;
    LogStop(&ch->Log);
    delete ch;
}

void ChannelClearSlots(Channel* ch) {
    ch->TxStart = nullptr;
    ch->RxReset = nullptr;
    ch->TxStep = nullptr;
    ch->RxBlock = nullptr;
    ch->Destroy = nullptr;
}

void ChannelSetMode(Channel* ch) {
    if (!ch) return;
    ch->State = TxState::Receiving;
    ch->RsidSymbolIndex = 0;
    ch->Enhanced.reset();
    if (ch->Destroy) {
        ch->Destroy(ch);
        ChannelClearSlots(ch);
    }
    if (ModemConstructor ctor = ModemSetConstructor(ModemsOf(ch), ch->Mode)) ctor(ch);
    // The enhanced receiver takes the receive slots of a modem that was built.
    if (ch->Receiver == ReceiverKind::Enhanced && ch->RxBlock)
        if (EnhancedConstructor make = EnhancedFor(ch)) ch->Enhanced = make(ch);
    if (ch->Enhanced) {
        ch->RxBlock = EnhancedRxBlock;
        ch->RxReset = EnhancedRxReset;
    }
    if (ch->RxReset) ch->RxReset(ch);
}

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
    if (EnhancedFor(ch)) {
        ChannelSetMode(ch);
        RefreshAfterModeChange(ch);
    }
}

bool ChannelHasEnhancedReceiver(const Channel* ch) { return ch && EnhancedFor(ch) != nullptr; }

bool ChannelIsTransmitting(const Channel* ch) { return ch && ch->State != TxState::Receiving; }

}  // namespace mt
