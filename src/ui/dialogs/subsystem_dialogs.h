// The subsystems' dialogs join the station's main window: an opener per command
// in its DialogHost. Each dialog opens modal to the main window without waiting;
// the station keeps running from the event loop, and when a dialog closes the
// runtime hears of it (StationDialogEnded) and the menus it affects are rebuilt.
#pragma once
#include "ui/dialog_host.h"
#include "ui/dialogs/about_sheet.h"

namespace mt::ui {

// About, StationInfo, Qso, MacroEdit + n (the Macro Editor), MacroSendFile,
// SampleRate, TrxSetup (TRX Control), TrxFrequency (common/commands.h). The
// report source of the About sheet defaults to this machine.
void RegisterSubsystemDialogs(DialogHost& host, DeviceReportSource report = {});
// The running station's sound devices and the audio they lost, for the report.
void AddStationSound(StationRuntime& rt, DeviceReportInputs* in);

}  // namespace mt::ui
