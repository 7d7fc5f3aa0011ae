#include "modems/rtty/baudot.h"

namespace mt {

namespace {

constexpr int P = kBaudotPlaceholder;

constexpr int kLetters[32] = {
    0,   'E', 10,  'A', ' ', 'S', 'I', 'U', 13,  'D', 'R', 'J', 'N', 'F', 'C', 'K',
    'T', 'Z', 'L', 'W', 'H', 'Y', 'P', 'Q', 'O', 'B', 'G', P,   'M', 'X', 'V', P,
};

constexpr int kFigures[32] = {
    0,   '3', 10,  '-', ' ', '\'', '8', '7', 13,  '$', '4', 7, ',', '!', ':', '(',
    '5', '+', ')', '2', 'H', '6',  '0', '1', '9', '?', '&', P, '.', '/', '=', P,
};

}  // namespace

const int* BaudotLetters() { return kLetters; }
const int* BaudotFigures() { return kFigures; }

int BaudotFind(int ch, int* in_tables) {
    // The shift placeholders are not characters: a typed 183 must not send FIGS or LTRS.
    if (ch == kBaudotPlaceholder) return -1;
    for (int i = 0; i < 32; ++i) {
        // Figures position 20 is a national-use sign that other receivers print as
        // '#' or the like; its entry repeats the letter only for display. An H is
        // therefore always sent in letters.
        const bool in_figures = kFigures[i] == ch && i != kBaudotFiguresNationalUse;
        int t = (kLetters[i] == ch ? 1 : 0) | (in_figures ? 2 : 0);
        if (t) {
            if (in_tables) *in_tables = t;
            return i;
        }
    }
    return -1;
}

int BaudotTranslate(int code, int* shift, bool unshift_on_space) {
    code &= 31;
    if (code == kBaudotSpace) {
        if (unshift_on_space) *shift = kShiftLetters;
        return ' ';
    }
    if (code == kBaudotFigs) {
        *shift = kShiftFigures;
        return -1;
    }
    if (code == kBaudotLtrs) {
        *shift = kShiftLetters;
        return -1;
    }
    return *shift == kShiftFigures ? kFigures[code] : kLetters[code];
}

}  // namespace mt
