// The command handler: every menu item, tool button, function key, context menu and
// slider popup of the station arrives here as a command (common/commands.h) and
// acts on the active channel.
#include <iterator>

#include "aids/macro_table.h"
#include "audio/snd_modem.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt {

// The channel's choices that commands set by position: as many commands as choices.
static_assert(CommandCount(Command::CwFilter) == std::size(kCwFilterHz));
static_assert(CommandCount(Command::CwFilterLength) == std::size(kCwFilterTaps));
static_assert(CommandCount(Command::CwMaxRxSpeed) == kCwMaxRxSpeedOffered);
static_assert(CommandCount(Command::SelectMode) == kModeMenuCount);
static_assert(CommandCount(Command::Submode) == SubPsk125F - SubThrob1 + 1);

namespace {

// Commands of the subsystems beside the channel engine, all in one place. Each goes
// to the runtime's command hook first (StationSubsystems fills it); when the hook
// does not take it, a Dialog command asks the host to show the subsystem's dialog,
// a Hook command does nothing.
struct SubsystemCommand {
    Command command;  // with the numbers of its range (commands.h)
    enum How { Hook, Dialog } how;
};
constexpr SubsystemCommand kSubsystemCommands[] = {
    {Command::WaterfallZoom, SubsystemCommand::Hook},
    {Command::About, SubsystemCommand::Dialog},
    {Command::Logging, SubsystemCommand::Hook},  // channel logging on/off
    {Command::MacroEdit, SubsystemCommand::Hook},
    {Command::MacroLoadDefaults, SubsystemCommand::Hook},
    {Command::MacroRun, SubsystemCommand::Hook},
    {Command::StationInfo, SubsystemCommand::Dialog},
    {Command::Qso, SubsystemCommand::Dialog},  // QSO fields of the active channel
    {Command::WaterfallSpeed, SubsystemCommand::Hook},
    {Command::MacroSendFile, SubsystemCommand::Hook},
    {Command::WaterfallThresholdPopup, SubsystemCommand::Hook},
    {Command::WaterfallThresholdApply, SubsystemCommand::Hook},
    {Command::WaterfallRangePopup, SubsystemCommand::Hook},
    {Command::WaterfallRangeApply, SubsystemCommand::Hook},
    {Command::TrxFrequency, SubsystemCommand::Dialog},  // ATS3
    {Command::WaterfallAvc, SubsystemCommand::Hook},
    {Command::SampleRate, SubsystemCommand::Dialog},  // sample-rate correction
    {Command::TrxSetup, SubsystemCommand::Dialog},
    {Command::SoundCard, SubsystemCommand::Dialog},
    {Command::SignalBrowser, SubsystemCommand::Dialog},  // the skimmer's signal browser
};

const SubsystemCommand* FindSubsystemCommand(int id) {
    for (const SubsystemCommand& p : kSubsystemCommands)
        if (InCommandRange(id, p.command)) return &p;
    return nullptr;
}

void Rebuild(Host* host) {
    host->RebuildChannelsMenu();
    host->RebuildModemMenu();
}

// The CW receiver follows a changed filter or speed setting: the modem rebuilds
// its filters in place; one that cannot is built anew.
void ReconfigureCw(Channel* ch) {
    if (ch->Mode != ModeCw) return;
    if (!ch->ReconfigureModem() && !ChannelIsTransmitting(ch)) ChannelSetMode(ch);
}

}  // namespace

bool StationCommandRefusedWhileTransmitting(int id) {
    const CommandInfo* row = FindCommand(id);
    return row && row->refused_while_transmitting;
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
    case CommandId(Command::NewChannel): StationNewChannel(st); return 1;
    case CommandId(Command::CloseActiveChannel): StationCloseActive(st); return 1;
    case CommandId(Command::CloseOtherChannels): StationCloseOthers(st); return 1;
    case kCmdSend:
    case kCmdStartInternal: StationStartTx(st, false); return 1;
    case kCmdTune: StationStartTx(st, true); return 1;
    case kCmdTxStop: StationTxStop(st); return 1;
    case kCmdTxKill: StationTxKill(st); return 1;
    case CommandId(Command::Replay): SndReplay(snd); return 1;
    default: break;
    }
    if (!ch) return 0;
    int offset = 0;
    switch (id) {
    case CommandId(Command::Reverse): ch->Reverse = !ch->Reverse; break;
    case CommandId(Command::Afc): ch->Afc = !ch->Afc; break;
    case CommandId(Command::SquelchToggle): ch->SquelchOn = !ch->SquelchOn; break;
    case CommandId(Command::TxLock):
        if (ch->TxLock) {
            ch->TxLock = 0;
            ch->TxFreq = ch->RxFreq;
        } else {
            ch->TxLock = 1;
        }
        host->RedrawWaterfallMarks();
        break;
    case kCmdReceiverStandard:
    case kCmdReceiverEnhanced:
        ChannelSelectReceiver(ch, id == kCmdReceiverEnhanced ? ReceiverKind::Enhanced : ReceiverKind::Standard);
        break;
    case CommandId(Command::RsidRx): ch->RsidRx = !ch->RsidRx; break;
    case CommandId(Command::RsidContinuous): ch->RsidContinuous = !ch->RsidContinuous; break;
    case CommandId(Command::RsidTx): ch->RsidTx = !ch->RsidTx; break;
    default:
        if (InCommandRange(id, Command::Sync, &offset)) {
            ch->SyncSpeed = offset;
            break;
        }
        if (InCommandRange(id, Command::RsidRange, &offset)) {
            ch->RsidRange = offset;
            break;
        }
        if (InCommandRange(id, Command::CwFilter, &offset)) {
            ch->CwFilter = offset;
            ReconfigureCw(ch);
            Rebuild(host);
            host->RedrawWaterfallMarks();  // the bandwidth changes
            return 1;
        }
        if (InCommandRange(id, Command::CwFilterLength, &offset)) {
            ch->CwFilterLength = offset;
            ReconfigureCw(ch);
            break;
        }
        if (InCommandRange(id, Command::CwMaxRxSpeed, &offset)) {
            ch->CwMaxRxSpeed = offset;
            ReconfigureCw(ch);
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
    case CommandId(Command::Qso): Rebuild(host); break;  // the QSO call shows in the Modem menu
    case CommandId(Command::TrxFrequency):
    case CommandId(Command::TrxSetup): host->RebuildCatMenu(); break;  // the C&AT menu follows the transceiver type
    default: break;
    }
}

}  // namespace mt
