// The command handler: every menu item, tool button, function key, context menu and
// slider popup of the station arrives here as a numbered command and acts on the
// active channel.
#include "aids/macro_table.h"
#include "audio/snd_modem.h"
#include "engine/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// Commands of the subsystems beside the channel engine, all in one place. Each goes
// to the runtime's command hook first (StationSubsystems fills it); when the hook
// does not take it, a Dialog command asks the host to show the subsystem's dialog,
// a Hook command does nothing.
struct SubsystemCommand {
    int first, last;
    enum How { Hook, Dialog } how;
};
constexpr SubsystemCommand kSubsystemCommands[] = {
    {17000, 17003, SubsystemCommand::Hook},                    // waterfall zoom
    {17005, 17005, SubsystemCommand::Dialog},                  // About
    {17055, 17055, SubsystemCommand::Hook},                    // channel logging on/off
    {17080, 17092, SubsystemCommand::Hook},                    // edit macro 1..12, load default macros
    {17100, 17111, SubsystemCommand::Hook},                    // send macro 1..12
    {17112, 17112, SubsystemCommand::Dialog},                  // station information
    {17113, 17113, SubsystemCommand::Dialog},                  // QSO fields of the active channel
    {17114, 17117, SubsystemCommand::Hook},                    // waterfall speed
    {17119, 17119, SubsystemCommand::Hook},                    // send a text file
    {17135, 17138, SubsystemCommand::Hook},                    // waterfall threshold and range popups and their applies
    {17150, 17150, SubsystemCommand::Dialog},                  // transceiver frequency (ATS3)
    {17163, 17163, SubsystemCommand::Hook},                    // waterfall AVC
    {17164, 17164, SubsystemCommand::Dialog},                  // sample-rate correction
    {33040, 33040, SubsystemCommand::Dialog},                  // transceiver setup
    {kCmdSoundCard, kCmdSoundCard, SubsystemCommand::Dialog},  // the sound cards
    {kCmdSignalBrowser, kCmdSignalBrowser, SubsystemCommand::Dialog},  // the skimmer's signal browser
};

const SubsystemCommand* FindSubsystemCommand(int id) {
    for (const SubsystemCommand& p : kSubsystemCommands)
        if (id >= p.first && id <= p.last) return &p;
    return nullptr;
}

void Rebuild(Host* host) {
    host->RebuildChannelsMenu();
    host->RebuildModemMenu();
}

// The CW receiver follows a changed filter or speed setting: the modem hook
// rebuilds its filters in place; without one the CW modem is built anew.
void ReconfigureCw(StationRuntime& rt, Channel* ch) {
    if (ch->Mode != ModeCw) return;
    const ModemSet* ms = rt.station()->Modems;
    if (ms && ms->CwRebuildFilters) {
        ms->CwRebuildFilters(ch);
    } else if (!ChannelIsTransmitting(ch)) {
        ChannelSetMode(ch);
    }
}

}  // namespace

bool StationCommandRefusedWhileTransmitting(int id) {
    return (id >= 17010 && id <= 17031) || (id >= kModeCommandBase && id <= kModeCommandLast) || id == 17053 ||
           id == 17150 || id == 17164 || (id >= 33000 && id <= 33035) || id == 33040 || id == 33041 ||
           id == kCmdSoundCard || id == kCmdReceiverStandard || id == kCmdReceiverEnhanced;
}

int StationCommand(StationRuntime& rt, int id) {
    Station* st = rt.station();
    Host* host = rt.host();
    Channel* ch = st->ActiveChannel();
    SndModem* snd = rt.snd();

    if (id != kCmdStartInternal) SndCancelRepeatTimer(snd);
    if (!IsSliderPopupApply(id)) {
        if (ch) host->FocusTxPane(ch);
        host->CloseSliderPopup();
    }
    if (StationCommandRefusedWhileTransmitting(id) && ChannelIsTransmitting(ch)) return 1;

    if (const SubsystemCommand* p = FindSubsystemCommand(id)) {
        StationHooks& hooks = rt.hooks();
        if (hooks.Command && hooks.Command(rt, id)) return 1;
        if (IsSliderPopupOpen(id)) {
            SliderPopupParams params;
            if (StationSliderPopup(rt, id, &params)) host->OpenSliderPopup(id);
            return 1;
        }
        if (p->how == SubsystemCommand::Dialog) {
            // The sample-rate dialog measures with the sound input closed; it is
            // opened again when the dialog ends (StationDialogEnded).
            if (id == kCmdSampleRate) SndCloseInput(snd, 1);
            host->OpenDialog(id);
        }
        return 1;
    }
    if (IsSliderPopupOpen(id)) {
        if (ch) host->OpenSliderPopup(id);
        return 1;
    }
    if (IsSliderPopupApply(id)) return 1;  // applied with its value through StationApplySlider

    if (id >= kCmdActivateChannel && id < kCmdActivateChannel + kMaxChannels) {
        StationActivate(st, id - kCmdActivateChannel);
        return 1;
    }
    if (id >= kCmdCloseChannel && id < kCmdCloseChannel + kMaxChannels) {
        StationCloseChannel(st, id - kCmdCloseChannel);
        return 1;
    }
    if (id >= kModeCommandBase && id <= kModeCommandLast) {
        ChannelSelectMode(ch, id - kModeCommandBase);
        return 1;
    }
    if (IsSubmodeCommand(id)) {
        ChannelSelectSubmode(ch, id);
        return 1;
    }
    switch (id) {
    case kCmdExit: host->RequestClose(); return 1;
    case 17030: StationNewChannel(st); return 1;
    case 17031: StationCloseActive(st); return 1;
    case 17161: StationCloseOthers(st); return 1;
    case kCmdSend:
    case kCmdStartInternal: StationStartTx(st, false); return 1;
    case kCmdTune: StationStartTx(st, true); return 1;
    case kCmdTxStop: StationTxStop(st); return 1;
    case kCmdTxKill: StationTxKill(st); return 1;
    case 33041: SndReplay(snd); return 1;
    default: break;
    }
    if (!ch) return 0;
    switch (id) {
    case 17036: ch->Reverse = !ch->Reverse; break;
    case 17037: ch->Afc = !ch->Afc; break;
    case 17038: ch->SquelchOn = !ch->SquelchOn; break;
    case 17144:
        if (ch->TxLock) {
            ch->TxLock = 0;
            ch->TxFreq = ch->RxFreq;
        } else {
            ch->TxLock = 1;
        }
        host->RedrawWaterfallMarks();
        break;
    case 33044:
    case 33045:
    case 33046: ch->SyncSpeed = id - 33044; break;
    case kCmdReceiverStandard:
    case kCmdReceiverEnhanced:
        ChannelSelectReceiver(ch, id == kCmdReceiverEnhanced ? ReceiverKind::Enhanced : ReceiverKind::Standard);
        break;
    case 33100: ch->RsidRx = !ch->RsidRx; break;
    case 33101: ch->RsidContinuous = !ch->RsidContinuous; break;
    case 33102: ch->RsidTx = !ch->RsidTx; break;
    case 33103:
    case 33104:
    case 33105: ch->RsidRange = id - 33103; break;
    default:
        if (id >= 17060 && id <= 17065) {
            ch->CwFilter = id - 17060;
            ReconfigureCw(rt, ch);
            Rebuild(host);
            host->RedrawWaterfallMarks();  // the bandwidth changes
            return 1;
        }
        if (id >= 17066 && id <= 17069) {
            ch->CwFilterLength = id - 17066;
            ReconfigureCw(rt, ch);
            break;
        }
        if (id >= 17070 && id <= 17076) {
            ch->CwMaxRxSpeed = id - 17070;
            ReconfigureCw(rt, ch);
            break;
        }
        return 0;  // not a station command
    }
    Rebuild(host);
    return 1;
}

void StationDialogEnded(StationRuntime& rt, int command) {
    Host* host = rt.host();
    if (command >= kCmdEditMacroBase && command < kCmdEditMacroBase + kMacroCount) {
        host->RebuildMacrosMenu();  // the macro editor, after OK and after Cancel
        return;
    }
    switch (command) {
    case kCmdSampleRate: SndOpenInput(rt.snd()); break;
    case 17113: Rebuild(host); break;  // the QSO call shows in the Modem menu
    case 17150:
    case 33040: host->RebuildCatMenu(); break;  // the C&AT menu follows the transceiver type
    default: break;
    }
}

}  // namespace mt
