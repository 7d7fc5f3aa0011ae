// Mode and submode numbering. A submode number is also the menu command that
// selects it (the Command::Submode range); mode m is selected by command
// kModeCommandBase + m.
#pragma once

#include "common/commands.h"

namespace mt {

enum Mode : int {
    ModePsk = 0,
    ModeRtty = 1,
    ModeCw = 2,
    ModeMfsk16 = 3,
    ModeThrob = 4,
    ModeThrobx = 5,
    ModeFeldhell = 6,
    ModeOlivia = 7,
    ModeContestia = 8,
    ModeRttym = 9,
    ModeAx25 = 10,
    ModeMfsk8 = 11,
    ModeMt63 = 12,
    ModeFmhell = 13,
};
inline constexpr int kModeCount = 14;

enum Submode : int {
    SubThrob1 = 33000,
    SubThrob2 = 33001,
    SubThrob4 = 33002,
    SubOlivia4_250 = 33010,
    SubOlivia4_500 = 33011,
    SubOlivia16_500 = 33012,
    SubOlivia16_1K = 33013,
    SubOlivia8_250 = 33014,
    SubOlivia8_500 = 33015,
    SubOlivia32_1K = 33016,
    SubRttyHam45_170 = 33017,
    SubRttyHam45_200 = 33018,
    SubRttyDwd50_85 = 33019,
    SubRttyDwd50_450 = 33020,
    SubBpsk31 = 33030,
    SubBpsk63 = 33031,
    SubBpsk125 = 33032,
    SubQpsk31 = 33033,
    SubPsk63F = 33034,
    SubPsk125F = 33035,
};

// Command::SelectMode + mode selects the mode; accepted up to MFSK8, all of them in the Mode menu.
inline constexpr int kModeCommandBase = CommandId(Command::SelectMode);
inline constexpr int kModeCommandLast = CommandId(Command::SelectMode, CommandCount(Command::SelectMode) - 1);
inline constexpr int kModeMenuLast = kModeCommandLast;

struct ModeInfo {
    int mode;
    const char* name;       // "PSK"
    const char* menu_text;  // "&PSK", or nullptr when no menu offers it
    bool has_modem;
};

struct SubmodeInfo {
    int number;        // a Submode, also its command (Command::Submode range)
    const char* name;  // "BPSK31"
    int mode;          // the mode it belongs to (THROB family: ModeThrob)
    bool in_menu;      // offered by a Submode menu
};

const ModeInfo* ModeTable();  // kModeCount entries in mode order
// The modes the Mode menu offers, in the menu's order (MFSK8 beside MFSK16).
inline constexpr int kModeMenuCount = 12;
const int* ModeMenuOrder();
const SubmodeInfo* SubmodeTable();  // kSubmodeCount entries in number order
inline constexpr int kSubmodeCount = 20;

const char* ModeName(int mode);        // nullptr for an unknown mode
const char* SubmodeName(int submode);  // nullptr for an unknown submode
// Whether a command number selects a submode (every submode number is its command).
inline bool IsSubmodeCommand(int id) { return SubmodeName(id) != nullptr; }
// Default submode of a mode, or 0 for modes without submodes.
int DefaultSubmode(int mode);
// Whether the submode belongs to the mode (THROBX takes only SubThrob1 and SubThrob2).
bool SubmodeBelongsTo(int mode, int submode);
// OLIVIA, CONTESTIA and RTTYM: one receiver and transmitter with three code sets.
bool IsOliviaFamily(int mode);

// The CW options a channel stores as positions (CwFilter, CwFilterLength,
// CwMaxRxSpeed): what each position stands for.
inline constexpr int kCwFilterHz[] = {10, 20, 30, 70, 150, 300};  // CwFilter
inline constexpr int kCwFilterTaps[] = {64, 96, 128, 256};        // CwFilterLength
// CwMaxRxSpeed; the menus offer the first kCwMaxRxSpeedOffered (1 to 60 WPM), the
// receiver also knows a position beyond them.
inline constexpr int kCwMaxRxWpm[] = {1, 2, 5, 10, 20, 40, 60, 80};
inline constexpr int kCwMaxRxSpeedOffered = 7;

}  // namespace mt
