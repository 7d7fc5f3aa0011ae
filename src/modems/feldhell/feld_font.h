// The built-in Hellschreiber font: 14-pixel cells, 11-pixel character height,
// a width per character; printable ASCII and the Latin-1 letters.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kFeldRows = 14;

// Width of the widest character, in columns.
int FeldFontCellWidth();

// Draws character c into out (at least FeldFontCellWidth() * 14 values): for each
// column left to right, the 14 rows from the bottom of the cell to the top; 255 is
// ink, 0 background. Returns the character's width in columns. A character the
// font does not hold is drawn as an empty box.
int FeldFontRender(int c, int32_t* out);

// Whether the font holds a glyph of its own for c.
bool FeldFontHas(int c);

}  // namespace mt
