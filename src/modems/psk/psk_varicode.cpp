// PSK31 Varicode tables. Characters 0..127 use the published words; characters
// 128..255 take, in order of character code, the shortest words that begin and end
// with 1, contain no 00 and are not already used, ordered by length and then by
// binary value. The whole table is built at compile time.
#include "modems/psk/psk_varicode.h"

#include <array>

namespace mt {
namespace {

constexpr const char* kPublished[128] = {
    "1010101011",  // 0 NUL
    "1011011011",  // 1 SOH
    "1011101101",  // 2 STX
    "1101110111",  // 3 ETX
    "1011101011",  // 4 EOT
    "1101011111",  // 5 ENQ
    "1011101111",  // 6 ACK
    "1011111101",  // 7 BEL
    "1011111111",  // 8 BS
    "11101111",    // 9 HT
    "11101",       // 10 LF
    "1101101111",  // 11 VT
    "1011011101",  // 12 FF
    "11111",       // 13 CR
    "1101110101",  // 14 SO
    "1110101011",  // 15 SI
    "1011110111",  // 16 DLE
    "1011110101",  // 17 DC1
    "1110101101",  // 18 DC2
    "1110101111",  // 19 DC3
    "1101011011",  // 20 DC4
    "1101101011",  // 21 NAK
    "1101101101",  // 22 SYN
    "1101010111",  // 23 ETB
    "1101111011",  // 24 CAN
    "1101111101",  // 25 EM
    "1110110111",  // 26 SUB
    "1101010101",  // 27 ESC
    "1101011101",  // 28 FS
    "1110111011",  // 29 GS
    "1011111011",  // 30 RS
    "1101111111",  // 31 US
    "1",           // 32 SP
    "111111111",   // 33 !
    "101011111",   // 34 "
    "111110101",   // 35 #
    "111011011",   // 36 $
    "1011010101",  // 37 %
    "1010111011",  // 38 &
    "101111111",   // 39 '
    "11111011",    // 40 (
    "11110111",    // 41 )
    "101101111",   // 42 *
    "111011111",   // 43 +
    "1110101",     // 44 ,
    "110101",      // 45 -
    "1010111",     // 46 .
    "110101111",   // 47 /
    "10110111",    // 48 0
    "10111101",    // 49 1
    "11101101",    // 50 2
    "11111111",    // 51 3
    "101110111",   // 52 4
    "101011011",   // 53 5
    "101101011",   // 54 6
    "110101101",   // 55 7
    "110101011",   // 56 8
    "110110111",   // 57 9
    "11110101",    // 58 :
    "110111101",   // 59 ;
    "111101101",   // 60 <
    "1010101",     // 61 =
    "111010111",   // 62 >
    "1010101111",  // 63 ?
    "1010111101",  // 64 @
    "1111101",     // 65 A
    "11101011",    // 66 B
    "10101101",    // 67 C
    "10110101",    // 68 D
    "1110111",     // 69 E
    "11011011",    // 70 F
    "11111101",    // 71 G
    "101010101",   // 72 H
    "1111111",     // 73 I
    "111111101",   // 74 J
    "101111101",   // 75 K
    "11010111",    // 76 L
    "10111011",    // 77 M
    "11011101",    // 78 N
    "10101011",    // 79 O
    "11010101",    // 80 P
    "111011101",   // 81 Q
    "10101111",    // 82 R
    "1101111",     // 83 S
    "1101101",     // 84 T
    "101010111",   // 85 U
    "110110101",   // 86 V
    "101011101",   // 87 W
    "101110101",   // 88 X
    "101111011",   // 89 Y
    "1010101101",  // 90 Z
    "111110111",   // 91 [
    "111101111",   // 92 backslash
    "111111011",   // 93 ]
    "1010111111",  // 94 ^
    "101101101",   // 95 _
    "1011011111",  // 96 `
    "1011",        // 97 a
    "1011111",     // 98 b
    "101111",      // 99 c
    "101101",      // 100 d
    "11",          // 101 e
    "111101",      // 102 f
    "1011011",     // 103 g
    "101011",      // 104 h
    "1101",        // 105 i
    "111101011",   // 106 j
    "10111111",    // 107 k
    "11011",       // 108 l
    "111011",      // 109 m
    "1111",        // 110 n
    "111",         // 111 o
    "111111",      // 112 p
    "110111111",   // 113 q
    "10101",       // 114 r
    "10111",       // 115 s
    "101",         // 116 t
    "110111",      // 117 u
    "1111011",     // 118 v
    "1101011",     // 119 w
    "11011111",    // 120 x
    "1011101",     // 121 y
    "111010101",   // 122 z
    "1010110111",  // 123 {
    "110111011",   // 124 |
    "1010110101",  // 125 }
    "1011010111",  // 126 ~
    "1110110101",  // 127 DEL
};

constexpr uint32_t WordValue(const char* w) {
    uint32_t v = 0;
    for (; *w; ++w) v = v * 2 + uint32_t(*w - '0');
    return v;
}

constexpr int WordLength(const char* w) {
    int n = 0;
    while (w[n]) ++n;
    return n;
}

// Word candidates of the generated half: starts and ends with 1, no two zeros in a row.
constexpr bool IsGapFree(uint32_t v, int len) {
    if ((v & 1) == 0 || ((v >> (len - 1)) & 1) == 0) return false;
    for (int b = 0; b + 1 < len; ++b)
        if (((v >> b) & 3) == 0) return false;
    return true;
}

struct Table {
    uint16_t value[256] = {};
    uint8_t length[256] = {};
    char text[256][kPskVaricodeMaxBits + 1] = {};
    int16_t lookup[1 << kPskVaricodeMaxBits] = {};  // word value -> character, -1 none
};

constexpr Table Build() {
    Table t{};
    for (int c = 0; c < 128; ++c) {
        t.value[c] = uint16_t(WordValue(kPublished[c]));
        t.length[c] = uint8_t(WordLength(kPublished[c]));
    }
    int next = 128;
    for (int len = 1; len <= kPskVaricodeMaxBits && next < 256; ++len) {
        for (uint32_t v = 1u << (len - 1); v < (1u << len) && next < 256; ++v) {
            if (!IsGapFree(v, len)) continue;
            bool used = false;
            for (int c = 0; c < 128; ++c)
                if (t.value[c] == v) used = true;
            if (used) continue;
            t.value[next] = uint16_t(v);
            t.length[next] = uint8_t(len);
            ++next;
        }
    }
    for (auto& e : t.lookup) e = -1;
    for (int c = 0; c < 256; ++c) {
        for (int b = 0; b < t.length[c]; ++b) t.text[c][b] = char('0' + ((t.value[c] >> (t.length[c] - 1 - b)) & 1));
        t.lookup[t.value[c]] = int16_t(c);
    }
    return t;
}

constexpr Table kTable = Build();
static_assert(kTable.length[255] != 0, "the generated words must fill characters 128..255");

}  // namespace

const char* psk_varicode_word(int code) { return kTable.text[code & 0xFF]; }
uint32_t psk_varicode_value(int code) { return kTable.value[code & 0xFF]; }
int psk_varicode_length(int code) { return kTable.length[code & 0xFF]; }

int psk_varicode_lookup(uint32_t value) {
    if (value >= (1u << kPskVaricodeMaxBits)) return -1;
    return kTable.lookup[value];
}

}  // namespace mt
