// Command numbers of the operating aids, as the main window's command handler
// receives them from menus, function keys and dialogs. The numbers are the
// station's command table's (common/commands.h).
#pragma once

#include "common/commands.h"

namespace mt {

inline constexpr int kCmdMacroEditFirst = CommandId(Command::MacroEdit);  // + index 0..11 (Ctrl+F1..F12)
inline constexpr int kCmdMacroLoadDefaults = CommandId(Command::MacroLoadDefaults);
inline constexpr int kCmdMacroRunFirst = CommandId(Command::MacroRun);  // + index 0..11 (F1..F12)
inline constexpr int kCmdMacroSendFile = CommandId(Command::MacroSendFile);
inline constexpr int kCmdStationInfo = CommandId(Command::StationInfo);
inline constexpr int kCmdQso = CommandId(Command::Qso);
inline constexpr int kCmdLogging = CommandId(Command::Logging);
// Commands of the QSO dialog's own menu.
inline constexpr int kCmdQsoExport = CommandId(Command::QsoExport);    // "MobileLog2": hand the QSO to the logger
inline constexpr int kCmdQsoAdifLog = CommandId(Command::QsoAdifLog);  // "&ADIF log": append the QSO to marrowtone.adi

}  // namespace mt
