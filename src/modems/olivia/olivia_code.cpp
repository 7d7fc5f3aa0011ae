/*
 * Turns characters into block symbols and soft bits back into characters. The sender passes
 * characters through olivia_encode_char and then b codes at a time through olivia_encode_block;
 * the receiver runs olivia_decode_block and then olivia_decode_code. Nothing is kept here between
 * calls: the RTTYM shift lives with the caller, so characters and codes must come in their order
 * on the air. The two block functions mirror each other in transform, scrambling and interleaving,
 * and a change to one needs its match in the other.
 */
#include "modems/olivia/olivia_code.h"

#include "common/modes.h"

namespace mt {

namespace {

constexpr uint8_t kShiftMark = 0xB7;
constexpr int kLettersCode = 0;
constexpr int kSpaceCode = 4;
constexpr int kFiguresCode = 27;

int to_capital(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch; }

// L is a power of two, so the mask wraps the index: with L = 16, r = 15 and j = 1 this reads bit
// 0.
int scramble_bit(const OliviaParams& p, int r, int j) {
    return static_cast<int>((p.scramble >> ((r + j) & (p.block_len - 1))) & 1u);
}

}  // namespace

// ITA2 letters with the five bits of each code in reverse order.
const uint8_t kRttymLetters[32] = {
    kShiftMark, 'T', 13,  'O', ' ', 'H', 'N', 'M', 10,  'L', 'R', 'G',        'I', 'P', 'C', 'V',
    'E',        'Z', 'D', 'B', 'S', 'Y', 'F', 'X', 'A', 'W', 'J', kShiftMark, 'U', 'Q', 'K', 0,
};
const uint8_t kRttymFigures[32] = {
    kShiftMark, '5', 13,  '9', ' ',  '#', ',', '.', 10,  ')', '4', '&',        '8', '0', ':', '=',
    '3',        '+', '$', '?', '\'', '6', '!', '/', '-', '2', '@', kShiftMark, '7', '1', '(', 0,
};

int contestia_code(int ch) {
    ch = to_capital(ch);
    if (ch == ' ') return 59;
    if (ch == 13) return 60;
    if (ch == 8) return 61;
    // 'a' is 65 by now and gets code 33; '[' (91) falls through to 31, the code of '?' itself.
    if (ch >= 33 && ch <= 90) return ch - 32;
    if (ch == 0) return 0;
    return 31;
}

int contestia_char(int code) {
    switch (code) {
    case 0: return -1;
    case 59: return ' ';
    case 60: return 13;
    case 61: return 8;
    default: return code + 32;
    }
}

int olivia_encode_char(int mode, int ch, int* tx_shift, uint8_t codes[2]) {
    if (ch > 127) ch = '.';
    if (ch < 0) return 0;
    if (mode == ModeOlivia) {
        codes[0] = static_cast<uint8_t>(ch);
        return 1;
    }
    if (mode == ModeContestia) {
        if (ch == 10) return 0;
        codes[0] = static_cast<uint8_t>(ch);
        return 1;
    }
    // RTTYM.
    if (ch == ' ') {
        // The shift code goes out even when letters are already set. The receiver also returns to
        // letters on the space code, so a figure after a space needs code 27 again.
        codes[0] = kLettersCode;
        codes[1] = kSpaceCode;
        *tx_shift = kShiftLetters;
        return 2;
    }
    ch = to_capital(ch);
    for (int code = 0; code < 32; ++code) {
        bool in_letters = kRttymLetters[code] == ch;
        bool in_figures = kRttymFigures[code] == ch;
        if (!in_letters && !in_figures) continue;
        int n = 0;
        // CR, LF and the character 0 stand in both tables and cost no shift. Starting in letters,
        // 'A' then '1' gives 24, then 27 and 29.
        if (*tx_shift == kShiftFigures && !in_figures) {
            codes[n++] = kLettersCode;
            *tx_shift = kShiftLetters;
        } else if (*tx_shift == kShiftLetters && !in_letters) {
            codes[n++] = kFiguresCode;
            *tx_shift = kShiftFigures;
        }
        codes[n++] = static_cast<uint8_t>(code);
        return n;
    }
    return 0;  // in neither table: not sent
}

void olivia_encode_block(const OliviaParams& p, const uint8_t* codes, uint8_t* symbols) {
    const int L = p.block_len, b = p.bits;
    int chip[kOliviaMaxBlock];
    for (int j = 0; j < L; ++j) symbols[j] = 0;
    for (int k = 0; k < b; ++k) {
        int x = codes[k] & (2 * L - 1);
        for (int j = 0; j < L; ++j) chip[j] = 0;
        // The low bits choose one of L Walsh functions and the top bit its sign: with L = 64, code
        // 65 sets chip 1 to -1.
        if (x < L)
            chip[x] = 1;
        else
            chip[x - L] = -1;
        // Inverse Walsh-Hadamard transform: every chip becomes +1 or -1.
        for (int h = L / 2; h >= 1; h /= 2)
            for (int s = 0; s < L; s += 2 * h)
                for (int i = 0; i < h; ++i) {
                    int u = chip[s + i], v = chip[s + h + i];
                    chip[s + i] = u - v;
                    chip[s + h + i] = u + v;
                }
        int r = (k * p.rotation) % L;
        for (int j = 0; j < L; ++j)
            if (scramble_bit(p, r, j)) chip[j] = -chip[j];
        // Interleave: character k's chip j is bit (k + j) mod b of symbol j.
        for (int j = 0; j < L; ++j)
            if (chip[j] < 0) symbols[j] = static_cast<uint8_t>(symbols[j] | (1 << ((k + j) % b)));
    }
}

void olivia_decode_block(const OliviaParams& p, const int16_t* soft, uint8_t* codes, int32_t* signal, int32_t* noise) {
    const int L = p.block_len, b = p.bits, c = p.char_bits;
    int32_t w[kOliviaMaxBlock];
    for (int k = 0; k < b; ++k) {
        int r = (k * p.rotation) % L;
        for (int j = 0; j < L; ++j) {
            // For a given j, (k + j) % b differs for each k, so a symbol holds one chip of every
            // character and losing it costs each only that chip.
            w[j] = soft[j * b + (k + j) % b];
            if (scramble_bit(p, r, j)) w[j] = -w[j];
        }
        // Takes back the encoder's stages in reverse order: a pair (u - v, u + v) becomes (2u,
        // 2v), so a clean block adds up L-fold at one position.
        for (int h = 1; h < L; h *= 2)
            for (int s = 0; s < L; s += 2 * h)
                for (int i = 0; i < h; ++i) {
                    int32_t u = w[s + i], v = w[s + h + i];
                    w[s + i] = u + v;
                    w[s + h + i] = v - u;
                }
        int peak = 0;
        // Starting at -1 lets position 0 win when all values are 0; on a tie the lower position
        // stays.
        int32_t peak_mag = -1, peak_val = 0, energy = 0;
        for (int j = 0; j < L; ++j) {
            // Clean soft values of size 100 with L = 64 peak at 6400, which the shift by 7 makes
            // 50.
            int32_t g = w[j] >> c;
            int32_t mag = g < 0 ? -g : g;
            if (mag > peak_mag) {
                peak_mag = mag;
                peak = j;
                peak_val = g;
            }
            // The peak's share is taken off below with this same shift, so rounding cannot turn
            // the noise negative.
            energy += (g * g) >> (c - 1);
        }
        codes[k] = static_cast<uint8_t>(peak_val >= 0 ? peak : peak + L);
        *noise += energy - ((peak_val * peak_val) >> (c - 1));
        *signal += peak_mag;
    }
}

int olivia_decode_code(int mode, int code, int* rx_shift) {
    code &= 0x7F;
    if (mode == ModeOlivia) return code;
    if (mode == ModeContestia) return contestia_char(code);
    // RTTYM.
    if (code >= 32) return -1;
    if (code == kLettersCode) {
        *rx_shift = kShiftLetters;
        return -1;
    }
    if (code == kFiguresCode) {
        *rx_shift = kShiftFigures;
        return -1;
    }
    if (code == kSpaceCode) {
        *rx_shift = kShiftLetters;
        return ' ';
    }
    return *rx_shift == kShiftFigures ? kRttymFigures[code] : kRttymLetters[code];
}

}  // namespace mt
