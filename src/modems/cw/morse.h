// The Morse table of the CW modem: lookup of received dot-dash strings and the
// transmit element strings.
#pragma once
#include <cstdint>

namespace mt {

// Lookup key of a dot-dash string of 1..7 symbols: 1, then per symbol a shift
// left plus 1 for a dash; -1 for an empty or longer string or another character.
int MorseKey(const char* symbols, int count);

// What a received key stands for: a one-character string, a prosign such as
// "<SK>", or nullptr when the key has no entry. key 0..255.
const char* MorseLookup(int key);

// Whether the key index of the table (built at compile time, so there is no
// state to share between threads) holds every entry: 1, as the build checks.
int MorseIndexBuild();

// The dot-dash code of a character to send (letters in either case, Latin-1),
// or nullptr. Prosigns are never sent by character.
const char* MorseCodeOf(int ch);

// Transmit element string of a character: bit 0 first, 1 = key down, each bit one
// dot long, ending when the remaining value is 1. A mark is preceded by one dot of
// silence; the character ends with two. Characters without a code give two silent
// elements. Returns the number of elements written to out (at most max).
int MorseElements(int ch, uint8_t* out, int max);

}  // namespace mt
