// Boxes, lines, triangles and digits into a pixel buffer.
#include "waterfall/scale_raster.h"

#include <algorithm>
#include <cstdlib>

namespace mt {

namespace {

// Rows top to bottom; bit 4 is the leftmost column.
constexpr uint8_t kDigits[10][kScaleGlyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// A dot two pixels square: 0x0C sets columns 1 and 2, on the lowest two glyph rows.
constexpr uint8_t kPoint[kScaleGlyphHeight] = {0, 0, 0, 0, 0, 0x0C, 0x0C};

// Two rows more than a glyph, so DrawText's background leaves one clear row above the digits and
// one below.
constexpr int kTextCellHeight = 9;  // the label row down to the strip's bottom

// A view of the caller's buffer, which it does not own. Callers pass window coordinates; Set and
// Fill subtract y_offset themselves and clip, so drawing code may run past any edge.
struct Canvas {
    uint32_t* pixels;
    int width, height, y_offset;

    void Set(int x, int y, uint32_t colour) const {
        y -= y_offset;
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    // Half-open on both axes: x1 and y1 are not painted. The ranges are clipped before the loops,
    // so an inverted or wholly outside box simply paints nothing.
    void Fill(int x0, int y0, int x1, int y1, uint32_t colour) const {
        const int xa = std::max(x0, 0), xb = std::min(x1, width);
        const int ya = std::max(y0 - y_offset, 0), yb = std::min(y1 - y_offset, height);
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
};

// Bresenham from (x0, y0) towards (x1, y1), the end point left out.
void DrawLine(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour) {
    // dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1) err
    // starts at 2 and the pixels set are (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        c.Set(x0, y0, colour);
        // Taken once before either step: both tests must see the same error, or diagonal steps
        // would be lost.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Cross product of the edge a to b with the vector a to p: its sign tells on which side of the
// edge p lies, and zero means on its line. The products are 64 bits wide so that far-off corners
// do not overflow.
int64_t Edge(int ax, int ay, int bx, int by, int px, int py) {
    return int64_t(bx - ax) * (py - ay) - int64_t(by - ay) * (px - ax);
}

// Every pixel inside the triangle or on its edges, either winding.
void DrawTriangle(const Canvas& c, const ScaleOp& op, uint32_t colour) {
    const int xa = std::min({op.x0, op.x1, op.x2}), xb = std::max({op.x0, op.x1, op.x2});
    const int ya = std::min({op.y0, op.y1, op.y2}), yb = std::max({op.y0, op.y1, op.y2});
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const int64_t e0 = Edge(op.x0, op.y0, op.x1, op.y1, x, y);
            const int64_t e1 = Edge(op.x1, op.y1, op.x2, op.y2, x, y);
            const int64_t e2 = Edge(op.x2, op.y2, op.x0, op.y0, x, y);
            // The sign for inside depends on the order of the corners, so all three not negative
            // or all three not positive both count.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) c.Set(x, y, colour);
        }
}

void DrawText(const Canvas& c, const ScaleOp& op) {
    const int len = int(op.text.size());
    // The last character's spacing column is dropped: four characters cover 4 * 6 - 1 = 23 pixels.
    // Centred on x0 = 100 they start at 89 and end at 111. An empty text gives -1, and the fill
    // paints nothing.
    const int width = len * kScaleGlyphAdvance - 1;
    const int left = op.centred ? op.x0 - width / 2 : op.x0;
    c.Fill(left, op.y0, left + width, op.y0 + kTextCellHeight, op.background);
    for (int i = 0; i < len; ++i) {
        const char ch = op.text[size_t(i)];
        // A skipped character still takes up its advance, since the position comes from i.
        if ((ch < '0' || ch > '9') && ch != '.') continue;
        const uint8_t* glyph = ch == '.' ? kPoint : kDigits[ch - '0'];
        for (int r = 0; r < kScaleGlyphHeight; ++r)
            for (int col = 0; col < kScaleGlyphWidth; ++col)
                if (glyph[r] & (0x10 >> col)) c.Set(left + i * kScaleGlyphAdvance + col, op.y0 + 1 + r, op.colour);
    }
}

}  // namespace

// Operations are painted in list order, later ones over earlier ones, so the order of the list
// decides what stays visible.
void RasterScaleOps(const std::vector<ScaleOp>& ops, uint32_t* pixels, int width, int height, int y_offset) {
    const Canvas c{pixels, width, height, y_offset};
    for (const ScaleOp& op : ops) {
        switch (op.kind) {
        case ScaleOp::Kind::Box: c.Fill(op.x0, op.y0, op.x1, op.y1, op.colour); break;
        case ScaleOp::Kind::Line: DrawLine(c, op.x0, op.y0, op.x1, op.y1, op.colour); break;
        case ScaleOp::Kind::Triangle: DrawTriangle(c, op, op.colour); break;
        case ScaleOp::Kind::Text: DrawText(c, op); break;
        }
    }
}

}  // namespace mt
