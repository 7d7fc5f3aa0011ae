// The operating aids of one station: the macro table, the station information,
// and what they need of the machine (settings, files, the clock, starting the
// logger) and of the front end (commands). There is one per program; the
// station record points at it (Station::aids) so that the receive dispatch and
// the command handler reach it.
#pragma once
#include <functional>
#include <string>

#include "aids/file_access.h"
#include "aids/macro_table.h"
#include "aids/process_launcher.h"
#include "aids/stn_info.h"
#include "aids/wall_clock.h"
#include "trx/rig_dial.h"

namespace mt {

class SettingsStore;
struct Station;

// The AutoSend drop file while AutoSend is on.
struct AutoSendState {
    std::string Path;    // empty: AutoSend is off
    FileStamp LastSeen;  // the file as the previous poll found it
};

struct Aids {
    MacroTable Macros;
    StnInfo Stn;
    Station* St = nullptr;
    SettingsStore* Settings = nullptr;    // may be null: nothing is loaded or stored
    AidsFiles* Files = nullptr;           // may be null: no logs, exports or AutoSend
    WallClock* Clock = nullptr;           // null: the system clock
    ProcessLauncher* Launcher = nullptr;  // may be null: the logger cannot be started
    // Hands a command to the main window's command handler and returns once it has
    // been handled (the start command of a macro, Send for AutoSend). When empty,
    // the command is posted through the station's host instead.
    std::function<void(int)> SendCommand;
    AutoSendState AutoSend;
    // The transceiver's dial as its control last read it (written by the rig
    // control on the engine thread, read by the QSO record and the displays).
    RigDial Dial;
};

// Attaches the aids to the station (st->aids) and loads macros and station data
// from the settings; AutoSend is set up from its setting.
void AidsInit(Aids* aids, Station* st, SettingsStore* settings, AidsFiles* files, WallClock* clock,
              ProcessLauncher* launcher);
// Store the macros / the station information in the settings and write the
// settings file at once (the editors call these on OK, so nothing typed is lost
// to a crash). Return false when the settings file could not be written.
bool AidsSaveMacros(Aids* aids);
bool AidsSaveStnInfo(Aids* aids);

// The aids' commands that need no dialog, on the active channel: MacroRun + i,
// MacroLoadDefaults ("&Load defaults", the Macros menu is rebuilt) and Logging
// ("Lo&gging", the Modem menu is rebuilt). Returns 1 when the command was one of
// these. The dialog commands are the front end's, with the models of
// macro_editor.h, stn_info.h and qso_info.h:
//   MacroEdit + i  MacroEditor(&aids->Macros, i, mode); on OK: Ok(), AidsSaveMacros;
//                  rebuild the Macros menu after OK and after Cancel.
//   StationInfo    StnInfoEditor(&aids->Stn); on OK: Ok(), AidsSaveStnInfo.
//   Qso            QsoEditor(aids, active channel); Ok / Cancel / Command(QsoExport
//                  or QsoAdifLog) until it closes; rebuild the Modem menu (its QSO line).
//   MacroSendFile  the file dialog, then MacroSendFile(aids, path).
int AidsHandleCommand(Aids* aids, int command);

WallClock* AidsClock(Aids* aids);
// Sends a command to the main window (see Aids::SendCommand).
void AidsSendCommand(Aids* aids, int command);

}  // namespace mt
