// Variable-length character code of the MFSK modes and the PSK "F" submodes.
// Every word starts with 1, ends with 00 and never contains 001.
#pragma once
#include <cstdint>

namespace mt {

// The word of a character 0..255 as a string of '0' and '1', leftmost bit first.
const char* mfsk_varicode_word(int code);
// The same word read as a binary integer.
uint32_t mfsk_varicode_value(int code);
// The character whose word has this integer value, or -1.
int mfsk_varicode_lookup(uint32_t word);

// Receive register: shift in one bit; returns a character when a word completes, else -1.
struct MfskVaricodeRx {
    uint32_t reg = 0;
    int push(int bit);
};

}  // namespace mt
