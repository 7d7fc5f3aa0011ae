// 5-bit ITA2 (Baudot) code tables of the RTTY modem.
#pragma once

namespace mt {

inline constexpr int kBaudotLtrs = 31;  // shift to letters; also the idle character
inline constexpr int kBaudotFigs = 27;  // shift to figures
inline constexpr int kBaudotSpace = 4;
inline constexpr int kBaudotFiguresNationalUse = 20;  // figures entry shown as 'H', never sent for it
inline constexpr int kBaudotPlaceholder = 183;        // table entry of the two shift codes, never delivered
inline constexpr int kShiftLetters = 256;
inline constexpr int kShiftFigures = 512;

// 32 entries each, indexed by the 5-bit code.
const int* BaudotLetters();
const int* BaudotFigures();

// Where a character can be sent: the first code (0..31) that either table holds
// it at, and which tables it can be sent from there (bit 0 letters, bit 1 figures).
// Returns -1 for a character with no code (the shift placeholders included).
int BaudotFind(int ch, int* in_tables);

// Receiver-side translation of a code with the shift state; FIGS and LTRS (and,
// with unshift-on-space, the space) change *shift. Returns the character, or -1
// for the two shift codes.
int BaudotTranslate(int code, int* shift, bool unshift_on_space);

}  // namespace mt
