// Glyphs of the built-in Hellschreiber font, drawn as text: '#' is ink, '.' is
// background. Each glyph lists rows from the top line of the 11-line character
// box downward, starting at line `top`: lines 0-1 carry the accents of capitals,
// lines 2-8 the capitals and digits (line 8 is the baseline), lines 4-8 the
// lower-case body, lines 9-10 the descenders. The box sits on rows 12 down to 2
// of the 14-row cell. Strokes are widened by one column towards the right when
// the font is built (Hellschreiber reads better with heavy strokes) and one blank
// column follows each character, so a glyph drawn 5 wide occupies 7 columns.
#include "modems/feldhell/feld_font.h"

#include <cstring>

namespace mt {

namespace {

struct Art {
    int code;
    int top;           // first line drawn
    const char* rows;  // rows separated by spaces, all of one width
};

constexpr Art kArt[] = {
    {' ', 2, "...."},
    {'!', 2, "# # # # # . #"},
    {'"', 2, "#.# #.#"},
    {'#', 3, ".#.#. ##### .#.#. ##### .#.#."},
    {'$', 2, "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', 2, "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', 2, ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', 2, "# #"},
    {'(', 2, "..# .#. #.. #.. #.. .#. ..#"},
    {')', 2, "#.. .#. ..# ..# ..# .#. #.."},
    {'*', 3, "..#.. #.#.# .###. #.#.# ..#.."},
    {'+', 3, "..#.. ..#.. ##### ..#.. ..#.."},
    {',', 7, ".# .# #."},
    {'-', 5, "####"},
    {'.', 7, "## ##"},
    {'/', 2, "....# ...#. ...#. ..#.. .#... .#... #...."},
    {'0', 2, ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', 2, "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', 2, ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', 2, "####. ....# ....# .###. ....# ....# ####."},
    {'4', 2, "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', 2, "##### #.... ####. ....# ....# #...# .###."},
    {'6', 2, "..##. .#... #.... ####. #...# #...# .###."},
    {'7', 2, "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', 2, ".###. #...# #...# .###. #...# #...# .###."},
    {'9', 2, ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', 4, "## ## .. ## ##"},
    {';', 4, "## ## .. ## .# #."},
    {'<', 2, "...# ..#. .#.. #... .#.. ..#. ...#"},
    {'=', 4, "##### ..... #####"},
    {'>', 2, "#... .#.. ..#. ...# ..#. .#.. #..."},
    {'?', 2, ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', 2, ".###. #...# #.### #.#.# #.### #.... .####"},
    {'A', 2, "..#.. .#.#. #...# #...# ##### #...# #...#"},
    {'B', 2, "####. #...# #...# ####. #...# #...# ####."},
    {'C', 2, ".###. #...# #.... #.... #.... #...# .###."},
    {'D', 2, "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', 2, "##### #.... #.... ####. #.... #.... #####"},
    {'F', 2, "##### #.... #.... ####. #.... #.... #...."},
    {'G', 2, ".###. #...# #.... #.### #...# #...# .####"},
    {'H', 2, "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', 2, "### .#. .#. .#. .#. .#. ###"},
    {'J', 2, "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', 2, "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', 2, "#.... #.... #.... #.... #.... #.... #####"},
    {'M', 2, "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', 2, "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', 2, ".###. #...# #...# #...# #...# #...# .###."},
    {'P', 2, "####. #...# #...# ####. #.... #.... #...."},
    {'Q', 2, ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', 2, "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', 2, ".#### #.... #.... .###. ....# ....# ####."},
    {'T', 2, "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', 2, "#...# #...# #...# #...# #...# #...# .###."},
    {'V', 2, "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', 2, "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', 2, "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', 2, "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', 2, "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', 2, "### #.. #.. #.. #.. #.. ###"},
    {'\\', 2, "#.... .#... .#... ..#.. ...#. ...#. ....#"},
    {']', 2, "### ..# ..# ..# ..# ..# ###"},
    {'^', 2, "..#.. .#.#. #...#"},
    {'_', 9, "#####"},
    {'`', 2, "#.. .#."},
    {'a', 4, ".###. ....# .#### #...# .####"},
    {'b', 2, "#.... #.... ####. #...# #...# #...# ####."},
    {'c', 4, ".### #... #... #... .###"},
    {'d', 2, "....# ....# .#### #...# #...# #...# .####"},
    {'e', 4, ".###. #...# ##### #.... .###."},
    {'f', 2, "..## .#.. #### .#.. .#.. .#.. .#.."},
    {'g', 4, ".#### #...# #...# #...# .#### ....# .###."},
    {'h', 2, "#.... #.... ####. #...# #...# #...# #...#"},
    {'i', 2, ".#. ... ##. .#. .#. .#. ###"},
    {'j', 2, "...# .... ..## ...# ...# ...# ...# #..# .##."},
    {'k', 2, "#... #... #..# #.#. ##.. #.#. #..#"},
    {'l', 2, "##. .#. .#. .#. .#. .#. ###"},
    {'m', 4, "##.#. #.#.# #.#.# #.#.# #...#"},
    {'n', 4, "####. #...# #...# #...# #...#"},
    {'o', 4, ".###. #...# #...# #...# .###."},
    {'p', 4, "####. #...# #...# #...# ####. #.... #...."},
    {'q', 4, ".#### #...# #...# #...# .#### ....# ....#"},
    {'r', 4, "#.## ##.. #... #... #..."},
    {'s', 4, ".#### #.... .###. ....# ####."},
    {'t', 3, ".#.. #### .#.. .#.. .#.. ..##"},
    {'u', 4, "#...# #...# #...# #...# .####"},
    {'v', 4, "#...# #...# #...# .#.#. ..#.."},
    {'w', 4, "#...# #...# #.#.# #.#.# .#.#."},
    {'x', 4, "#...# .#.#. ..#.. .#.#. #...#"},
    {'y', 4, "#...# #...# #...# #...# .#### ....# .###."},
    {'z', 4, "##### ...#. ..#.. .#... #####"},
    {'{', 2, "..## .#.. .#.. #... .#.. .#.. ..##"},
    {'|', 2, "# # # # # # # # #"},
    {'}', 2, "##.. ..#. ..#. ...# ..#. ..#. ##.."},
    {'~', 4, ".#... #.#.# ...#."},
    // Latin-1 signs an operator may type.
    {0xA1, 2, "# . # # # # #"},                              // inverted exclamation mark
    {0xA2, 2, "..#.. .###. #.#.. #.#.. #.#.. .###. ..#.."},  // cent
    {0xA3, 2, "..##. .#..# .#... ###.. .#... .#..# #####"},  // pound
    {0xA7, 2, ".### #... .##. #..# .##. ...# ###."},         // section
    {0xAA, 2, ".##. ...# .### #..# .### .... ####"},         // feminine ordinal
    {0xB0, 2, ".#. #.# .#."},                                // degree
    {0xB5, 4, "#...# #...# #...# #...# ####. #.... #...."},  // micro
    {0xBA, 2, ".##. #..# #..# .##. .... ####"},              // masculine ordinal
    {0xBF, 2, "..#.. ..... ..#.. .#... #.... #...# .###."},  // inverted question mark
    {0xD7, 3, "#...# .#.#. ..#.. .#.#. #...#"},              // multiplication
    {0xF7, 3, "..#.. ..... ##### ..... ..#.."},              // division
    // Latin-1 letters without an accented base.
    {0xC6, 2, ".#### #.#.. #.#.. ####. #.#.. #.#.. #.###"},              // AE
    {0xD0, 2, "###.. #..#. #...# ###.# #...# #..#. ###.."},              // ETH
    {0xD8, 2, ".###. #..## #.#.# #.#.# #.#.# ##..# .###."},              // O with stroke
    {0xDE, 2, "#.... ####. #...# #...# ####. #.... #...."},              // THORN
    {0xDF, 2, ".##.. #..#. #.#.. #..#. #...# #...# #.##."},              // sharp s
    {0xE6, 4, "##.#. ..#.# .#### #.#.. .####"},                          // ae
    {0xF0, 2, "##.#. ..#.. .#.#. ....# .#### #...# .###."},              // eth
    {0xF8, 4, ".###. #..## #.#.# ##..# .###."},                          // o with stroke
    {0xFE, 2, "#.... #.... ####. #...# #...# #...# ####. #.... #...."},  // thorn
    {0x131, 4, "##. .#. .#. .#. ###"},                                   // dotless i, base of i with accents
};

// Accents: two rows, drawn centred over the base glyph; capitals at line 0,
// lower case at line 2. The cedilla hangs below the baseline at line 9.
enum Accent { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla };
constexpr const char* kAccentRows[] = {
    ".#... ..#..", "...#. ..#..", "..#.. .#.#.", ".##.# #..#.", ".#.#. .....", "..#.. .#.#.", "..#.. .##..",
};

struct Composed {
    int code, base, accent;
};

constexpr Composed kComposed[] = {
    {0xC0, 'A', kGrave},       {0xC1, 'A', kAcute},      {0xC2, 'A', kCircumflex}, {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},   {0xC5, 'A', kRing},       {0xC7, 'C', kCedilla},    {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute},       {0xCA, 'E', kCircumflex}, {0xCB, 'E', kDiaeresis},  {0xCC, 'I', kGrave},
    {0xCD, 'I', kAcute},       {0xCE, 'I', kCircumflex}, {0xCF, 'I', kDiaeresis},  {0xD1, 'N', kTilde},
    {0xD2, 'O', kGrave},       {0xD3, 'O', kAcute},      {0xD4, 'O', kCircumflex}, {0xD5, 'O', kTilde},
    {0xD6, 'O', kDiaeresis},   {0xD9, 'U', kGrave},      {0xDA, 'U', kAcute},      {0xDB, 'U', kCircumflex},
    {0xDC, 'U', kDiaeresis},   {0xDD, 'Y', kAcute},      {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},
    {0xE2, 'a', kCircumflex},  {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},  {0xE5, 'a', kRing},
    {0xE7, 'c', kCedilla},     {0xE8, 'e', kGrave},      {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},   {0xEC, 0x131, kGrave},    {0xED, 0x131, kAcute},    {0xEE, 0x131, kCircumflex},
    {0xEF, 0x131, kDiaeresis}, {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},      {0xF3, 'o', kAcute},
    {0xF4, 'o', kCircumflex},  {0xF5, 'o', kTilde},      {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},       {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},
};

constexpr int kLines = 11;      // character box height
constexpr int kBoxTopRow = 12;  // cell row (from the bottom) of line 0
constexpr int kMaxArt = 8;      // widest drawing
constexpr int kMaxWidth = kMaxArt + 2;

// A glyph as lines x columns of ink before widening.
struct Drawing {
    int width = 0;
    bool ink[kLines][kMaxArt] = {};
};

// Parses rows of '#'/'.' separated by spaces onto the drawing from line `top`,
// starting at column `left` (columns outside the drawing are clipped).
void Paint(Drawing* d, int top, int left, const char* rows, bool set_width) {
    int line = top, col = 0;
    for (const char* p = rows;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (set_width && line == top) d->width = col;
            ++line;
            col = 0;
            if (*p == 0) break;
            continue;
        }
        const int x = left + col;
        if (*p == '#' && line >= 0 && line < kLines && x >= 0 && x < kMaxArt) d->ink[line][x] = true;
        ++col;
    }
}

struct Glyph {
    int width = 0;                             // columns occupied, 0 when the font lacks the character
    uint8_t pixel[kMaxWidth][kFeldRows] = {};  // [column][row from the bottom]
};

struct Font {
    Glyph glyphs[256];
    Glyph box;
    Glyph dotless_i;
    int cell_width = 0;

    static void Finish(const Drawing& d, Glyph* g) {
        g->width = d.width + 2;
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < d.width; ++x)
                if (d.ink[line][x]) {
                    g->pixel[x][kBoxTopRow - line] = 255;
                    g->pixel[x + 1][kBoxTopRow - line] = 255;
                }
    }

    const Art* FindArt(int code) const {
        for (const auto& a : kArt)
            if (a.code == code) return &a;
        return nullptr;
    }

    Font() {
        for (const auto& a : kArt) {
            Drawing d;
            Paint(&d, a.top, 0, a.rows, true);
            Finish(d, a.code < 256 ? &glyphs[a.code] : &dotless_i);
        }
        for (const auto& c : kComposed) {
            const Art* base = FindArt(c.base);
            Drawing d;
            Paint(&d, base->top, 0, base->rows, true);
            const bool capital = base->top == 2 && !(c.base >= 'a' && c.base <= 'z');
            const int line = c.accent == kCedilla ? 9 : (capital ? 0 : 2);
            Paint(&d, line, (d.width - 5) / 2, kAccentRows[c.accent], false);
            Finish(d, &glyphs[c.code]);
        }
        Drawing b;
        Paint(&b, 2, 0, "##### #...# #...# #...# #...# #...# #####", true);
        Finish(b, &box);
        cell_width = box.width;
        for (const auto& g : glyphs)
            if (g.width > cell_width) cell_width = g.width;
    }
};

const Font& TheFont() {
    static const Font font;
    return font;
}

}  // namespace

int FeldFontCellWidth() { return TheFont().cell_width; }

bool FeldFontHas(int c) { return c >= 0 && c < 256 && TheFont().glyphs[c].width > 0; }

int FeldFontRender(int c, int32_t* out) {
    const Font& f = TheFont();
    const Glyph& g = FeldFontHas(c) ? f.glyphs[c] : f.box;
    for (int x = 0; x < g.width; ++x)
        for (int row = 0; row < kFeldRows; ++row) out[x * kFeldRows + row] = g.pixel[x][row];
    return g.width;
}

}  // namespace mt
