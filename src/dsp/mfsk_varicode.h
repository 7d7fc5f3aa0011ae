// Variable-length character code of the MFSK modes and the PSK "F" submodes.
// Every word starts with 1, ends with 00 and never contains 001, so a 1 after
// two zeros always begins the next word. Words are 3 to 12 bits long.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kMfskVaricodeMaxBits = 12;

// The word of a character 0..255 as a string of '0' and '1', leftmost bit first
// (sent first). Any other code has no word: the empty string.
const char* mfsk_varicode_word(int code);
// The same word read as a binary integer (space 4, 'e' 8); 0 for codes outside 0..255.
uint32_t mfsk_varicode_value(int code);
// The character whose word has this integer value, or -1.
int mfsk_varicode_lookup(uint32_t word);

// Receive register. Each bit shifts in from the right; when the three lowest
// bits read 001 the bits before that 1 form a word, which is looked up, and the
// register restarts at 1 (the 1 just received begins the next word).
struct MfskVaricodeRx {
    uint32_t reg = 0;
    // Shift in one bit (any non-zero value is 1); returns a character when a
    // known word completes, else -1.
    int push(int bit);
    void reset() { reg = 0; }
};

}  // namespace mt
