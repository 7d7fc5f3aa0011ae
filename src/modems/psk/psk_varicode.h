// The PSK31 Varicode of the uncoded PSK submodes and QPSK31: one word per character
// 0..255. Every word begins and ends with 1 and holds no 00, so two zeros mark the
// gap between characters.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kPskVaricodeMaxBits = 12;

// The word of a character 0..255 as '0'/'1' characters, first bit sent first.
const char* psk_varicode_word(int code);
// The same word read as a binary integer, and its length in bits.
uint32_t psk_varicode_value(int code);
int psk_varicode_length(int code);
// The character whose word has this integer value, or -1.
int psk_varicode_lookup(uint32_t value);

}  // namespace mt
