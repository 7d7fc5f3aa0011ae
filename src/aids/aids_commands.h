// Command numbers of the operating aids, as the main window's command handler
// receives them from menus, function keys and dialogs.
#pragma once

namespace mt {

inline constexpr int kCmdMacroEditFirst = 17080;  // + index 0..11: edit macro (Ctrl+F1..F12)
inline constexpr int kCmdMacroLoadDefaults = 17092;
inline constexpr int kCmdMacroRunFirst = 17100;  // + index 0..11: run macro (F1..F12)
inline constexpr int kCmdMacroSendFile = 17119;
inline constexpr int kCmdStationInfo = 17112;
inline constexpr int kCmdQso = 17113;
inline constexpr int kCmdLogging = 17055;
// Commands of the QSO dialog's own menu.
inline constexpr int kCmdQsoExport = 17142;   // "MobileLog2": hand the QSO to the logger
inline constexpr int kCmdQsoAdifLog = 18000;  // "&ADIF log": append the QSO to marrowtone.adi

}  // namespace mt
