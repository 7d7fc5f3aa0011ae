#include "modems/cw/morse.h"

#include <cstring>

namespace mt {

namespace {

struct MorseEntry {
    int ch;            // Latin-1 code, or 0 for a prosign
    const char* text;  // what is delivered
    const char* code;
};

// Letters and accented letters are delivered in upper case; lower case shares the code.
constexpr MorseEntry kTable[] = {
    {'A', "A", ".-"},        {'B', "B", "-..."},      {'C', "C", "-.-."},      {'D', "D", "-.."},
    {'E', "E", "."},         {'F', "F", "..-."},      {'G', "G", "--."},       {'H', "H", "...."},
    {'I', "I", ".."},        {'J', "J", ".---"},      {'K', "K", "-.-"},       {'L', "L", ".-.."},
    {'M', "M", "--"},        {'N', "N", "-."},        {'O', "O", "---"},       {'P', "P", ".--."},
    {'Q', "Q", "--.-"},      {'R', "R", ".-."},       {'S', "S", "..."},       {'T', "T", "-"},
    {'U', "U", "..-"},       {'V', "V", "...-"},      {'W', "W", ".--"},       {'X', "X", "-..-"},
    {'Y', "Y", "-.--"},      {'Z', "Z", "--.."},      {'0', "0", "-----"},     {'1', "1", ".----"},
    {'2', "2", "..---"},     {'3', "3", "...--"},     {'4', "4", "....-"},     {'5', "5", "....."},
    {'6', "6", "-...."},     {'7', "7", "--..."},     {'8', "8", "---.."},     {'9', "9", "----."},
    {'"', "\"", ".-..-."},   {'\'', "'", ".----."},   {'$', "$", "...-..-"},   {')', ")", "-.--.-"},
    {',', ",", "--..--"},    {'-', "-", "-....-"},    {'.', ".", ".-.-.-"},    {'/', "/", "-..-."},
    {':', ":", "---..."},    {';', ";", "-.-.-."},    {'=', "=", "-...-"},     {'?', "?", "..--.."},
    {'_', "_", "..--.-"},    {'@', "@", ".--.-."},    {'!', "!", "-.-.--"},    {0xDC, "\xDC", "..--"},
    {0xC4, "\xC4", ".-.-"},  {0xC7, "\xC7", "-.-.."}, {0xD6, "\xD6", "---."},  {0xC9, "\xC9", "..-.."},
    {0xC8, "\xC8", ".-..-"}, {0xC5, "\xC5", ".--.-"}, {0xD1, "\xD1", "--.--"}, {0xAA, "\xAA", "----"},
    {0xAE, "\xAE", "--..-"}, {0, "<SK>", "...-.-"},   {0, "<KN>", "-.--."},    {0, "<AR>", ".-.-."},
    {0, "<VE>", "...-."},
};

constexpr int KeyOf(const char* symbols, int count) {
    if (count < 1 || count > 7) return -1;
    int key = 1;
    for (int i = 0; i < count; ++i) {
        if (symbols[i] == '-')
            key = (key << 1) | 1;
        else if (symbols[i] == '.')
            key <<= 1;
        else
            return -1;
    }
    return key;
}

constexpr int Length(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

// The key index of the table, built by the compiler: no state at run time.
struct MorseIndex {
    const char* text[256] = {};
    bool complete = true;  // every entry indexed (no code longer than 7 symbols)
};

constexpr MorseIndex BuildIndex() {
    MorseIndex index;
    for (const auto& e : kTable) {
        const int key = KeyOf(e.code, Length(e.code));
        if (key < 0)
            index.complete = false;
        else
            index.text[key] = e.text;
    }
    return index;
}

constexpr MorseIndex kIndex = BuildIndex();
static_assert(kIndex.complete, "a Morse code longer than 7 symbols");

// Upper-case form of a Latin-1 letter that shares its code with its lower case.
int FoldCase(int c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    switch (c) {
    case 0xFC: return 0xDC;
    case 0xE4: return 0xC4;
    case 0xE7: return 0xC7;
    case 0xF6: return 0xD6;
    case 0xE9: return 0xC9;
    case 0xE8: return 0xC8;
    case 0xE5: return 0xC5;
    case 0xF1: return 0xD1;
    default: return c;
    }
}

}  // namespace

int MorseKey(const char* symbols, int count) { return KeyOf(symbols, count); }

int MorseIndexBuild() { return kIndex.complete ? 1 : 0; }

const char* MorseLookup(int key) {
    if (key < 0 || key > 255) return nullptr;
    return kIndex.text[key];
}

const char* MorseCodeOf(int ch) {
    // Prosigns are stored with ch 0, so refusing 0 here keeps the search from matching one.
    if (ch <= 0 || ch > 255) return nullptr;
    ch = FoldCase(ch);
    for (const auto& e : kTable)
        if (e.ch == ch) return e.code;
    return nullptr;
}

int MorseElements(int ch, uint8_t* out, int max) {
    const char* code = MorseCodeOf(ch);
    // Built from the last symbol to the first: a dash adds "0111", a dot "01"
    // (read from bit 0), the start value 4 gives the two closing silent dots.
    uint64_t v = 4;
    // For "A" (".-") the dash comes first, (4 * 8 + 7) * 2 = 78, then the dot, (78 * 2 + 1) * 2 =
    // 314. Read from bit 0 that is 0 1 0 1 1 1 0 0, and the 1 left over ends the loop below.
    if (code)
        for (int i = int(std::strlen(code)) - 1; i >= 0; --i) v = code[i] == '-' ? (v * 8 + 7) * 2 : (v * 2 + 1) * 2;
    int n = 0;
    while (v > 1 && n < max) {
        out[n++] = uint8_t(v & 1);
        v >>= 1;
    }
    return n;
}

}  // namespace mt
