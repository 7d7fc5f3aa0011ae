// The OLIVIA family block code: characters to codes (and back), and the
// Walsh-coded, scrambled, interleaved blocks of b characters in L symbols.
// Exact integer arithmetic, the same on both sides of a link.
#pragma once
#include <cstdint>

#include "modems/olivia/olivia_params.h"

namespace mt {

// RTTYM code tables, indexed by the 5-bit code. Codes 0 and 27 (the shifts) hold
// 0xB7, never printed; code 31 holds the character 0; code 4 is the space.
extern const uint8_t kRttymLetters[32];
extern const uint8_t kRttymFigures[32];

// CONTESTIA's 6-bit code of a character (small letters made capital; anything
// outside the alphabet becomes 31, which arrives as "?").
int contestia_code(int ch);
// The character of a CONTESTIA code, or -1 for code 0 (nothing).
int contestia_char(int code);

// The codes a character queues for sending (0, 1 or 2 of them, into codes[]);
// returns their number. OLIVIA: the character (above 127: "."); CONTESTIA: the
// character itself (LF dropped; mapped when the block is built); RTTYM: its code,
// preceded by a shift code when *tx_shift must change.
int olivia_encode_char(int mode, int ch, int* tx_shift, uint8_t codes[2]);

// Encodes the b codes of one block (each 0 .. 2L-1) into L symbol values of b bits.
void olivia_encode_block(const OliviaParams& p, const uint8_t* codes, uint8_t* symbols);

// Decodes one block from the soft values of its L symbols, oldest first, b per
// symbol (soft[j * b + q]: bit q of symbol j, positive for 0). Writes the b codes
// (0 .. 2L-1) and adds the block's signal and noise to *signal and *noise.
void olivia_decode_block(const OliviaParams& p, const int16_t* soft, uint8_t* codes, int32_t* signal, int32_t* noise);

// The character of a received code (its low 7 bits are used), or -1 for nothing.
// RTTYM follows and updates *rx_shift.
int olivia_decode_code(int mode, int code, int* rx_shift);

// Gray code of a symbol value, and its inverse.
inline int olivia_gray(int v) { return v ^ (v >> 1); }

}  // namespace mt
