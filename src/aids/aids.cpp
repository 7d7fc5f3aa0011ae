#include "aids/aids.h"

#include "aids/autosend.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt {

void AidsInit(Aids* aids, Station* st, SettingsStore* settings, AidsFiles* files, WallClock* clock,
              ProcessLauncher* launcher) {
    if (!aids) return;
    aids->St = st;
    aids->Settings = settings;
    aids->Files = files;
    aids->Clock = clock;
    aids->Launcher = launcher;
    if (st) st->aids = aids;
    MacroLoad(&aids->Macros, settings);
    StnInfoLoad(&aids->Stn, settings);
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

void AidsStoreSettings(Aids* aids) {
    if (!aids || !aids->Settings) return;
    MacroSave(&aids->Macros, aids->Settings);
    StnInfoSave(&aids->Stn, aids->Settings);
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
