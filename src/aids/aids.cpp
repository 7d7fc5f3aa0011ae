/*
 * Ties the operating aids to a station, stores their edited data and carries out their menu
 * commands. AidsInit comes first, because the other functions work through the pointers it puts
 * into Aids. Commands arrive in AidsHandleCommand, which reports whether it took them;
 * AidsSendCommand goes the other way, towards the main window.
 */
#include "aids/aids.h"

#include "aids/aids_commands.h"
#include "aids/autosend.h"
#include "aids/channel_log.h"
#include "aids/macro_expand.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt {

void AidsInit(Aids* aids, Station* st, SettingsStore* settings, AidsFiles* files, WallClock* clock,
              ProcessLauncher* launcher) {
    if (!aids) return;
    // Plain pointers are kept, so these objects must outlive their use through aids.
    aids->St = st;
    aids->Settings = settings;
    aids->Files = files;
    aids->Clock = clock;
    aids->Launcher = launcher;
    if (st) st->aids = aids;
    MacroLoad(&aids->Macros, settings);
    StnInfoLoad(&aids->Stn, settings);
    // Last, because AutoSendInit reads Settings and Files from the record and leaves AutoSend off
    // when either is null.
    AutoSendInit(aids);
}

bool AidsSaveMacros(Aids* aids) {
    if (!aids || !aids->Settings) return false;
    MacroSave(&aids->Macros, aids->Settings);
    return aids->Settings->Save();
}

bool AidsSaveStnInfo(Aids* aids) {
    if (!aids || !aids->Settings) return false;
    StnInfoSave(&aids->Stn, aids->Settings);
    return aids->Settings->Save();
}

int AidsHandleCommand(Aids* aids, int command) {
    if (!aids || !aids->St) return 0;
    Station* st = aids->St;
    Channel* ch = st->ActiveChannel();
    if (command >= kCmdMacroRunFirst && command < kCmdMacroRunFirst + kMacroCount) {
        // The command counts as handled even without an active channel. 17103, for example, runs
        // macro index 3.
        if (ch) MacroRun(aids, ch, command - kCmdMacroRunFirst);
        return 1;
    }
    if (command == kCmdMacroLoadDefaults) {
        MacroLoadDefaults(&aids->Macros);
        if (st->host) st->host->RebuildMacrosMenu();
        return 1;
    }
    if (command == kCmdLogging) {
        if (ch) {
            if (LogIsOpen(&ch->Log))
                LogStop(&ch->Log);
            else
                LogStart(&ch->Log, ch->Index, aids);
        }
        if (st->host) st->host->RebuildModemMenu();
        return 1;
    }
    return 0;
}

WallClock* AidsClock(Aids* aids) { return aids && aids->Clock ? aids->Clock : DefaultWallClock(); }

void AidsSendCommand(Aids* aids, int command) {
    if (!aids) return;
    if (aids->SendCommand) {
        aids->SendCommand(command);
        return;
    }
    if (aids->St && aids->St->host) aids->St->host->PostCommand(command);
}

}  // namespace mt
