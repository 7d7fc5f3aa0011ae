// Draws the scale strip's operations into a plain pixel buffer, for pictures made
// without a toolkit. Text uses a built-in 5 x 7 font of the digits and the decimal
// point (the scale writes only numbers); other characters leave a gap.
#pragma once
#include <cstdint>
#include <vector>

#include "waterfall/waterfall_display.h"

namespace mt {

inline constexpr int kScaleGlyphWidth = 5;
inline constexpr int kScaleGlyphHeight = 7;
inline constexpr int kScaleGlyphAdvance = 6;

// pixels: width x height colours 0x00BBGGRR, row-major. Window row y is drawn on
// buffer row y - y_offset; everything outside the buffer is clipped.
void RasterScaleOps(const std::vector<ScaleOp>& ops, uint32_t* pixels, int width, int height, int y_offset);

}  // namespace mt
