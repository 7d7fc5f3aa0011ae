// RSID code words: a (15, 3) Reed-Solomon code over GF(16) on x^4 + x^3 + 1, and
// the table of the codes this station knows with the mode and submode each selects.
#include <cstring>

#include "common/modes.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

// GF(16) product table, built from the field's polynomial once.
struct Gf16 {
    uint8_t mul[16][16];
    Gf16() {
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b) {
                int p = 0, x = a;
                for (int bit = 0; bit < 4; ++bit) {
                    if (b & (1 << bit)) p ^= x;
                    x <<= 1;
                    if (x & 16) x ^= 0x19;  // x^4 = x^3 + 1
                }
                mul[a][b] = static_cast<uint8_t>(p);
            }
    }
};
const Gf16 kGf;

// alpha^1 .. alpha^12 with alpha = 2: the roots of the generator.
constexpr uint8_t kRoots[12] = {2, 4, 8, 9, 11, 15, 7, 14, 5, 10, 13, 3};

struct CodeEntry {
    int code;
    int mode;
    int submode;
};

// Table order is the detector's order. Submodes of the OLIVIA family follow codes
// 69..75: 8-250, 16-500, 32-1K, 8-500, 16-1K, 4-500, 4-250.
constexpr CodeEntry kCodes[kRsidCodeCount] = {
    {1, ModePsk, SubBpsk31},
    {2, ModePsk, SubBpsk63},
    {4, ModePsk, SubBpsk125},
    {22, ModePsk, SubPsk63F},
    {26, ModeCw, 0},
    {27, ModeCw, 0},
    {28, ModeCw, 0},
    {29, ModeCw, 0},
    {30, ModeCw, 0},
    {31, ModeCw, 0},
    {33, ModeCw, 0},
    {39, ModeRtty, SubRttyHam45_170},
    {40, ModePsk, 0},
    {41, ModePsk, 0},  // the PSK modem makes these BPSK31
    {43, ModeThrob, SubThrob1},
    {44, ModeThrob, SubThrob2},
    {45, ModeThrob, SubThrob4},
    {46, ModeThrobx, SubThrob1},
    {47, ModeThrobx, SubThrob2},
    {49, ModeContestia, SubOlivia8_250},
    {50, ModeContestia, SubOlivia16_500},
    {51, ModeContestia, SubOlivia32_1K},
    {52, ModeContestia, SubOlivia8_500},
    {53, ModeContestia, SubOlivia16_1K},
    {54, ModeContestia, SubOlivia4_500},
    {55, ModeContestia, SubOlivia4_250},
    {57, ModeMfsk16, 0},
    {61, ModeRttym, SubOlivia8_250},
    {62, ModeRttym, SubOlivia16_500},
    {63, ModeRttym, SubOlivia32_1K},
    {65, ModeRttym, SubOlivia8_500},
    {66, ModeRttym, SubOlivia16_1K},
    {67, ModeRttym, SubOlivia4_500},
    {68, ModeRttym, SubOlivia4_250},
    {69, ModeOlivia, SubOlivia8_250},
    {70, ModeOlivia, SubOlivia16_500},
    {71, ModeOlivia, SubOlivia32_1K},
    {72, ModeOlivia, SubOlivia8_500},
    {73, ModeOlivia, SubOlivia16_1K},
    {74, ModeOlivia, SubOlivia4_500},
    {75, ModeOlivia, SubOlivia4_250},
    {110, ModePsk, SubQpsk31},
};

}  // namespace

void rsid_encode(int code, uint8_t symbols[kRsidSymbols]) {
    uint8_t c[kRsidSymbols] = {};
    c[0] = static_cast<uint8_t>((code >> 8) & 15);
    c[1] = static_cast<uint8_t>((code >> 4) & 15);
    c[2] = static_cast<uint8_t>(code & 15);
    // Multiply by (x + g) for each root in turn: c(x) * x + g * c(x).
    for (uint8_t g : kRoots) {
        for (int j = kRsidSymbols - 1; j >= 1; --j) c[j] = kGf.mul[g][c[j]] ^ c[j - 1];
        c[0] = kGf.mul[g][c[0]];
    }
    std::memcpy(symbols, c, kRsidSymbols);
}

int rsid_code_number_for(int mode, int submode) {
    for (const CodeEntry& e : kCodes) {
        if (e.mode != mode) continue;
        // CW and MFSK16 have no submodes: any submode sends their code.
        if (mode == ModeCw || mode == ModeMfsk16 || e.submode == submode) return e.code;
    }
    return -1;
}

int rsid_code_for(int mode, int submode, uint8_t symbols[15]) {
    const int code = rsid_code_number_for(mode, submode);
    if (code < 0) return 0;
    rsid_encode(code, symbols);
    return 1;
}

int rsid_mode_for_code(int code, int* mode, int* submode) {
    for (const CodeEntry& e : kCodes)
        if (e.code == code) {
            *mode = e.mode;
            *submode = e.submode;
            return 1;
        }
    *mode = ModePsk;
    *submode = 0;
    return 0;
}

int rsid_known_code(int i) { return i >= 0 && i < kRsidCodeCount ? kCodes[i].code : -1; }

int rsid_bin_frequency(int bin) {
    // 5.38330078125 Hz per bin (11025/2048); the carrier lies seven tone spacings
    // (14 bins) above tone 0.
    return static_cast<int>(bin * 16 * 5.38330078125 + kRsidCarrierAboveTone0);
}

}  // namespace mt
