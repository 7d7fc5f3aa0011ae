/*
 * Draws a scrolling spectrum picture with a scale strip beneath it, and turns mouse and touch
 * input into actions on the display behind them. The picture is an image used as a ring: LineAdded
 * overwrites the oldest row and advances top_, and paintEvent unrolls it. The strip is painted
 * from scale_, drawing operations cached by TakeScale in widget coordinates. The display knows one
 * fixed strip height and at most one column per bin, so pointer positions pass through ToDisplay
 * and the answers through Act. Rebuild has to run before TakeScale, since it may resize the
 * display.
 */
#include "ui/waterfall_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>
#include <algorithm>
#include <array>

#include "ui/window_fit.h"
#include "waterfall/waterfall_menu.h"
#include "waterfall/waterfall_tables.h"

namespace mt::ui {

namespace {

// The colour's lowest byte is red and its third byte blue, the reverse of QRgb: 0x0000FF comes out
// as pure red.
QColor ToColor(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The palette as the image's pixel values.
const std::array<QRgb, kWaterfallPaletteSize>& Rgb() {
    // Built on the first call and kept, so writing a pixel costs one table lookup.
    static const std::array<QRgb, kWaterfallPaletteSize> table = [] {
        std::array<QRgb, kWaterfallPaletteSize> t{};
        for (int i = 0; i < kWaterfallPaletteSize; ++i) t[size_t(i)] = ToColor(kWaterfallPalette.v[i]).rgb();
        return t;
    }();
    return table;
}

// The scale font: the desktop's sans-serif face, 9 pixels high at 100 %.
QFont ScaleFont() {
    QFont f("Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    // Pixels, not points: the labels have to fit strip rows that are counted in pixels, so the
    // size must not follow the screen's resolution.
    f.setPixelSize(UiScaled(9));
    f.setWeight(QFont::Normal);
    return f;
}

}  // namespace

// Prepares the picture but not the strip: scale_ stays empty until the first RedrawAll, from a
// resize or from the owner. Both callbacks may be empty; they are tested before each call.
WaterfallWidget::WaterfallWidget(WaterfallDisplay* display, std::function<void(int)> post,
                                 std::function<void()> focus_active, QWidget* parent)
    : QWidget(parent), display_(display), post_(std::move(post)), focus_active_(std::move(focus_active)),
      font_(ScaleFont()) {
    setObjectName("WATERFALL");
    setAccessibleName(tr("Waterfall"));
    // Every pixel is painted from the image or the strip: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this attribute Qt delivers no touch events to the widget, and event() would have
    // none to handle.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The keyboard stays with the active channel.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The display now holds a bare pointer to this widget; Detach takes it back.
    if (display_) display_->SetListener(this);
    Rebuild();
}

// After an earlier Detach display_ is already null, so the display, which may be gone by then,
// isn't touched again.
WaterfallWidget::~WaterfallWidget() { Detach(); }

// Has to run while the display still exists, because it unregisters the listener through it. The
// widget may live on afterwards: it paints black and ignores the pointer.
void WaterfallWidget::Detach() {
    if (display_) display_->SetListener(nullptr);
    display_ = nullptr;
    if (mark_menu_) mark_menu_->close();
    scale_.clear();
    image_ = QImage();
    update();
}

int WaterfallWidget::StripRows() const { return UiScaled(kWaterfallScaleRows); }

// The height the display is told: the picture rows one to one, plus its own fixed strip height
// whatever the UI scale. With a widget 200 high and a strip of 21 rows that is 179 + 14 = 193.
int WaterfallWidget::DisplayHeight() const { return std::max(height() - StripRows(), 0) + kWaterfallScaleRows; }

QRect WaterfallWidget::StripRect() const {
    const int top = std::max(height() - StripRows(), 0);
    return QRect(0, top, width(), height() - top);
}

// Maps a row edge of the display's strip to the widget's, rounded to nearest. With 14 rows shown
// as 21, offset 0 stays 0, offset 1 becomes (21 + 7) / 14 = 2, and offset 14, the bottom edge,
// becomes exactly 21.
int WaterfallWidget::ToWidgetStripY(int display_y) const {
    const int d = display_y - (DisplayHeight() - kWaterfallScaleRows);
    return StripRect().top() + (d * StripRows() + kWaterfallScaleRows / 2) / kWaterfallScaleRows;
}

namespace {
// a / b rounded down, b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

// The display gets no more columns than it has bins; a wider widget stretches them, which is the
// case w > wd in the methods below.
int WaterfallWidget::DisplayWidth() const { return display_ ? std::min(width(), display_->Bins()) : width(); }

// Rounds down for negative x too, which a drag past the left edge can give: with 400 columns shown
// over 1000 pixels, x = 999 gives 399 and x = -1 gives -1, not column 0. The product is 64-bit so
// that it can't overflow.
int WaterfallWidget::ToDisplayX(int x) const {
    const int w = width(), wd = DisplayWidth();
    if (w <= wd || wd <= 0) return x;
    return int(FloorDiv(int64_t(x) * wd, w));
}

// Gives the middle of the stretched column, not its left edge. With 400 columns over 1000 pixels,
// column 0 covers pixels 0 to 2 and the result is 1000 / 800 = 1.
int WaterfallWidget::ToWidgetX(int display_x) const {
    const int w = width(), wd = DisplayWidth();
    if (w <= wd || wd <= 0) return display_x;
    return int(FloorDiv((2 * int64_t(display_x) + 1) * w, 2 * int64_t(wd)));
}

// Writes one history line into a ring row, with the column table and scroll that the rest of the
// picture uses. A null line, or bins past the end of the line, get palette colour 0.
void WaterfallWidget::WriteRow(int ring_row, const uint8_t* line) {
    if (!display_ || ring_row < 0 || ring_row >= image_.height()) return;
    auto* px = reinterpret_cast<QRgb*>(image_.scanLine(ring_row));
    const int w = std::min(image_.width(), int(column_.size()));
    const int bins = display_->Bins(), scroll = display_->ScrollBins();
    const auto& rgb = Rgb();
    for (int x = 0; x < w; ++x) {
        // A history line is indexed by bin, so the scroll is added here; the rows that Rebuild
        // reads are indexed by display column alone.
        const int bin = scroll + column_[size_t(x)];
        px[x] = line && bin < bins ? rgb[line[bin]] : rgb[0];
    }
}

// Brings the display to the widget's size and redraws the whole picture from it. It also notes the
// width, size and scroll it drew with, which RedrawScale compares to tell whether the picture is
// still valid.
void WaterfallWidget::Rebuild() {
    ++full_redraws_;
    const QRect pic = PictureRect();
    built_width_ = width();
    built_n_ = display_ ? display_->Size() : 0;
    if (!display_ || pic.isEmpty()) {
        image_ = QImage();
        top_ = 0;
        return;
    }
    const int wd = DisplayWidth();
    // Resizes only on a real difference, so a redraw at the same size leaves the display as it is.
    if (display_->Width() != wd || display_->Height() != DisplayHeight()) display_->Resize(wd, DisplayHeight());
    // Read after the resize, so that it is the scroll the rows below are drawn with.
    built_scroll_ = display_->ScrollBins();
    const int rows = display_->PictureRows();
    if (rows <= 0) {
        image_ = QImage();
        top_ = 0;
        return;
    }
    if (image_.width() != width() || image_.height() != rows) image_ = QImage(width(), rows, QImage::Format_RGB32);
    column_.resize(size_t(width()));
    // The display column behind each widget pixel, worked out once here so that the row loops need
    // no division. The clamp keeps each entry inside row_.
    for (int x = 0; x < width(); ++x) column_[size_t(x)] = std::clamp(ToDisplayX(x), 0, std::max(wd - 1, 0));
    // At least one entry, so that column 0 can be read even when the display has no width.
    row_.assign(size_t(std::max(wd, 1)), 0);
    const auto& rgb = Rgb();
    for (int y = 0; y < rows; ++y) {
        display_->PictureRow(y, row_.data());
        auto* px = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < width(); ++x) px[x] = rgb[row_[size_t(column_[size_t(x)])]];
    }
    // The rows were written in screen order, so the ring starts again at its first row.
    top_ = 0;
}

// The area a label covers when painted. It has to use the same measures as the text case of
// PaintStrip, or the overlap test in StripOps would judge other rectangles than those drawn.
QRect WaterfallWidget::LabelRect(const ScaleOp& text) const {
    const QFontMetrics fm(font_);
    const QString t = QString::fromStdString(text.text);
    const int w = fm.horizontalAdvance(t);
    const int ascent = fm.tightBoundingRect("0123456789").height();
    return QRect(text.centred ? text.x0 - w / 2 : text.x0, text.y0, w, ascent + 1);
}

// Takes the display's operations to widget coordinates in three steps: x is stretched to the
// window's width, ScaleStripOps fits the strip to the UI scale, then colliding labels are moved or
// dropped. Labels come last because their size depends on the scaled font and their final place.
// An arrow is recognised by its box's exact coordinates, and the operation after it is taken as
// its triangle.
std::vector<ScaleOp> WaterfallWidget::StripOps(std::vector<ScaleOp> ops) const {
    const int w = width(), wd = DisplayWidth(), h = DisplayHeight(), top = h - kWaterfallScaleRows;
    constexpr int kArrow = kWaterfallArrowWidth;
    if (w > wd) {
        // The arrows and the strip's ends stay at the window's edges; everything
        // else sits over its bin. Marks and pointers keep their size.
        for (size_t i = 0; i < ops.size(); ++i) {
            ScaleOp& op = ops[i];
            const bool box = op.kind == ScaleOp::Kind::Box;
            if (box && op.x0 == 0 && op.x1 == kArrow && op.y0 == top && op.y1 == h) {
                ++i;  // the left arrow and its triangle
                continue;
            }
            if (box && op.x0 == wd - kArrow && op.x1 == wd && op.y0 == top && op.y1 == h) {
                // Moves the box and its triangle together by the extra width, so the arrow keeps
                // its shape at the right edge.
                for (size_t j = i; j < std::min(i + 2, ops.size()); ++j) {
                    ops[j].x0 += w - wd, ops[j].x1 += w - wd;
                    if (ops[j].kind == ScaleOp::Kind::Triangle) ops[j].x2 += w - wd;
                }
                ++i;
                continue;
            }
            switch (op.kind) {
            // Both ends are mapped, so a level line stretches with the bins while an upright one
            // just moves.
            case ScaleOp::Kind::Line: op.x0 = ToWidgetX(op.x0), op.x1 = ToWidgetX(op.x1); break;
            case ScaleOp::Kind::Box:
                if (op.x0 == kArrow && op.x1 == wd - kArrow) {
                    op.x1 = w - kArrow;  // the strip's black ground
                } else {
                    // Moves the box by as much as its centre moves, which leaves its width
                    // unchanged.
                    const int c = op.x0 + (op.x1 - op.x0) / 2, d = ToWidgetX(c) - c;
                    op.x0 += d, op.x1 += d;
                }
                break;
            case ScaleOp::Kind::Triangle: {
                // The shift of the first point is applied to all three, so the triangle isn't
                // stretched.
                const int d = ToWidgetX(op.x0) - op.x0;
                op.x0 += d, op.x1 += d, op.x2 += d;
                break;
            }
            case ScaleOp::Kind::Text: op.x0 = ToWidgetX(op.x0); break;
            }
        }
    }
    ScaleStripOps(ops);
    // Frequency labels never lie under a channel's number or an arrow, nor on
    // another label: one that would moves to the left of its tick, or is left out.
    std::vector<QRect> taken;
    // White boxes are taken before any label is placed, so labels give way to them wherever they
    // stand in the list. Operations leave out their x1 and y1, while QRect's corner points are
    // included, hence the - 1.
    for (const ScaleOp& op : ops)
        if (op.kind == ScaleOp::Kind::Box && op.colour == kWaterfallWhite)
            taken.push_back(QRect(QPoint(op.x0, op.y0), QPoint(op.x1 - 1, op.y1 - 1)));
    constexpr int kGap = 3;  // pixels between two labels
    // The leftmost rectangle a label would touch, or an empty one.
    auto hit = [&taken](const QRect& r) {
        // Widened by the gap on both sides, so a label that comes too close counts as touching.
        const QRect wide = r.adjusted(-kGap, 0, kGap, 0);
        QRect first;
        for (const QRect& t : taken)
            if (wide.intersects(t) && (first.isNull() || t.left() < first.left())) first = t;
        return first;
    };
    std::vector<ScaleOp> out;
    out.reserve(ops.size());
    for (ScaleOp& op : ops) {
        // Centred text is passed on untested and isn't added to taken.
        if (op.kind == ScaleOp::Kind::Text && !op.centred) {
            QRect r = LabelRect(op);
            if (const QRect in_way = hit(r); !in_way.isNull()) {
                // The new right edge clears the gap by one pixel. A label 30 wide at 100 that
                // meets something starting at 110 moves to 100 - 3 - 1 - 30 = 66 and covers 66 to
                // 95; widened by 3 it ends at 98.
                op.x0 = std::min(op.x0, in_way.left()) - kGap - 1 - r.width();
                r = LabelRect(op);
                // There is one attempt only: a label that still collides is dropped. Labels
                // earlier in the list therefore win over later ones.
                if (!hit(r).isNull()) continue;
            }
            taken.push_back(r);
        }
        out.push_back(std::move(op));
    }
    return out;
}

// Expects x in widget coordinates and y still in the display's, so StripOps calls it after the
// stretch. The right arrow is therefore looked for at w, not at the display's width.
void WaterfallWidget::ScaleStripOps(std::vector<ScaleOp>& ops) const {
    const int rows = StripRows();
    // At the display's own strip height the row mapping changes nothing, and sizes stay as they
    // are.
    if (rows == kWaterfallScaleRows) return;
    const int w = width(), h = DisplayHeight(), top = h - kWaterfallScaleRows;
    constexpr int kArrow = kWaterfallArrowWidth;
    const int arrow = UiScaled(kArrow);
    // x about a centre, grown as the strip's rows are.
    auto grow = [rows](int x, int centre) { return centre + (x - centre) * rows / kWaterfallScaleRows; };
    auto y = [this](int& v) { v = ToWidgetStripY(v); };
    for (size_t i = 0; i < ops.size(); ++i) {
        ScaleOp& op = ops[i];
        const bool box = op.kind == ScaleOp::Kind::Box;
        const bool full = box && op.y0 == top && op.y1 == h;
        const bool left_arrow = full && op.x0 == 0 && op.x1 == kArrow;
        const bool right_arrow = full && op.x0 == w - kArrow && op.x1 == w;
        if (left_arrow || right_arrow) {
            // The arrow's box and the triangle after it keep their shape at the window's edge.
            const int from = op.x0, to = right_arrow ? w - arrow : 0;
            // The first round rewrites op itself through a, which is why from and to were worked
            // out before the loop.
            for (size_t j = i; j < std::min(i + 2, ops.size()); ++j) {
                ScaleOp& a = ops[j];
                a.x0 = to + (a.x0 - from) * arrow / kArrow, a.x1 = to + (a.x1 - from) * arrow / kArrow;
                if (a.kind == ScaleOp::Kind::Triangle) a.x2 = to + (a.x2 - from) * arrow / kArrow, y(a.y2);
                y(a.y0), y(a.y1);
            }
            ++i;
            continue;
        }
        switch (op.kind) {
        case ScaleOp::Kind::Box:
            if (op.x0 == kArrow && op.x1 == w - kArrow) {
                op.x0 = arrow, op.x1 = w - arrow;  // the strip's black ground
            } else {
                const int c = op.x0 + (op.x1 - op.x0) / 2;  // a channel's number or a mark
                // With 14 rows grown to 21, a box from 100 to 107 has its centre at 103 and
                // becomes 99 to 109. The offsets -3 and 4 turn into -4 and 6, as the division
                // drops the fraction.
                op.x0 = grow(op.x0, c), op.x1 = grow(op.x1, c);
            }
            y(op.y0), y(op.y1);
            break;
        // Just y changes: the line stays on its bin and is still painted one pixel wide.
        case ScaleOp::Kind::Line: y(op.y0), y(op.y1); break;
        case ScaleOp::Kind::Triangle: {
            // Grown about the middle of its extent, so the triangle stays over the same spot
            // whichever corner comes first.
            const int c = (std::min({op.x0, op.x1, op.x2}) + std::max({op.x0, op.x1, op.x2})) / 2;
            op.x0 = grow(op.x0, c), op.x1 = grow(op.x1, c), op.x2 = grow(op.x2, c);
            y(op.y0), y(op.y1), y(op.y2);
            break;
        }
        case ScaleOp::Kind::Text: y(op.y0); break;
        }
    }
}

// Caches the operations, so a repaint doesn't ask the display again. Whatever changes the marks,
// the size or the font has to come through here before update().
void WaterfallWidget::TakeScale() { scale_ = display_ ? StripOps(display_->DrawScale()) : std::vector<ScaleOp>{}; }

void WaterfallWidget::RedrawScale() {
    if (!display_) return;
    // A zoom or a scroll moved every row: then the picture too.
    if (display_->Size() != built_n_ || display_->ScrollBins() != built_scroll_ || width() != built_width_) {
        RedrawAll();
        return;
    }
    ++strip_redraws_;
    TakeScale();
    update(StripRect());
}

// The order matters: Rebuild may resize the display, and the operations TakeScale fetches have to
// be those for the new size.
void WaterfallWidget::RedrawAll() {
    Rebuild();
    TakeScale();
    update();
}

// Scrolls by pressing the strip's arrows on the display itself, one step at a time, until the
// frequency lies clear of both arrows with 8 columns to spare.
void WaterfallWidget::ShowFrequency(int64_t sixteenths) {
    if (!display_ || display_->PictureRows() <= 0) return;
    const int wd = DisplayWidth(), margin = kWaterfallArrowWidth + 8, before = display_->ScrollBins();
    // The bound also ends the loop when the widget is too narrow for any x to lie between the two
    // margins.
    for (int step = 0; step < 64; ++step) {
        const int x = display_->FrequencyX(sixteenths);
        if (x >= margin && x < wd - margin) break;
        const int scroll = display_->ScrollBins();
        // The display's bottom row lies in the strip, and its first or last columns on an arrow.
        // The position is in display coordinates, so no conversion is needed.
        display_->PointerDown(x < margin ? 1 : wd - 1, display_->Height() - 1, PointerButton::Left);
        display_->PointerUp(PointerButton::Left);
        if (display_->ScrollBins() == scroll) break;  // at an end of the line
    }
    // A frequency already in view costs no redraw.
    if (display_->ScrollBins() != before) RedrawAll();
}

// Adds a line at the cost of one row: no other row of the image is written, and the pixels already
// on screen are moved up. With no picture rows it returns before the modulo, which would divide by
// zero.
void WaterfallWidget::LineAdded(bool redraw_scale) {
    const int rows = PictureRows();
    if (!display_ || rows <= 0) return;
    // The oldest ring row becomes the newest line; the window moves the rest up.
    WriteRow(top_, display_->HistoryLine(0));
    // With 5 rows and top_ at 2, ring row 2 has just been written and top_ becomes 3; the bottom
    // screen row 4 then shows (3 + 4) % 5 = 2, the new line.
    top_ = (top_ + 1) % rows;
    scroll(0, -1, PictureRect());
    if (redraw_scale) RedrawScale();
}

void WaterfallWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect pic = PictureRect() & e->rect();
    if (!pic.isEmpty()) {
        const int rows = PictureRows();
        // Until Rebuild has made an image for the current width the picture is black. It has to be
        // filled with something, as Qt doesn't erase the background.
        if (rows <= 0 || image_.width() != width()) {
            p.fillRect(pic, Qt::black);
        } else {
            // Screen row y shows ring row (top_ + y) % rows: at most two runs.
            int y = std::max(pic.top(), 0);
            const int end = std::min(pic.bottom() + 1, rows);
            while (y < end) {
                const int ring = (top_ + y) % rows;
                // A run ends where the ring wraps. With 100 rows and top_ at 30, screen rows 0 to
                // 69 come from ring rows 30 to 99, and rows 70 to 99 from ring rows 0 to 29.
                const int n = std::min(end - y, rows - ring);
                p.drawImage(QRect(pic.left(), y, pic.width(), n), image_, QRect(pic.left(), ring, pic.width(), n));
                y += n;
            }
        }
    }
    if (StripRect().intersects(e->rect())) PaintStrip(p);
}

// Draws the cached operations in list order, so later ones cover earlier ones. The black fill
// comes before the test for a display, so a detached widget still paints its whole strip.
void WaterfallWidget::PaintStrip(QPainter& p) {
    const QRect strip = StripRect();
    p.fillRect(strip, Qt::black);
    if (!display_) return;
    p.save();
    p.setClipRect(strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font_);
    const QFontMetrics fm(font_);
    for (const ScaleOp& op : scale_) {
        const QColor c = ToColor(op.colour);
        switch (op.kind) {
        case ScaleOp::Kind::Box: p.fillRect(QRect(QPoint(op.x0, op.y0), QPoint(op.x1 - 1, op.y1 - 1)), c); break;
        // The + 1 keeps the start point in and the end point out in both directions: from 4 to 10
        // the rows 4 to 9 are filled, from 10 to 4 the rows 5 to 10.
        case ScaleOp::Kind::Line:
            // One pixel wide, the end point left out; the scale's lines are all
            // upright or level.
            if (op.x0 == op.x1)
                p.fillRect(QRect(op.x0, std::min(op.y0, op.y1 + 1), 1, std::abs(op.y1 - op.y0)), c);
            else if (op.y0 == op.y1)
                p.fillRect(QRect(std::min(op.x0, op.x1 + 1), op.y0, std::abs(op.x1 - op.x0), 1), c);
            else {
                p.setPen(c);
                p.drawLine(op.x0, op.y0, op.x1, op.y1);
            }
            break;
        case ScaleOp::Kind::Triangle: {
            const QPoint pts[3] = {{op.x0, op.y0}, {op.x1, op.y1}, {op.x2, op.y2}};
            // Without a pen the fill alone is drawn, so an outline can't make the triangle a pixel
            // larger.
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(pts, 3);
            break;
        }
        case ScaleOp::Kind::Text: {
            const QString t = QString::fromStdString(op.text);
            const int w = fm.horizontalAdvance(t);
            const int x = op.centred ? op.x0 - w / 2 : op.x0;
            // Digits only: the cell from the top of the digits down, so a
            // 9-pixel label fits the 9 rows under the label row's line.
            const int ascent = fm.tightBoundingRect("0123456789").height();
            const QRect cell(x, op.y0, w, ascent + 1);
            p.fillRect(cell, ToColor(op.background));  // drawn opaque, as on the strip
            p.setPen(c);
            p.drawText(x, op.y0 + ascent, t);
            break;
        }
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 220, 255));
    // Placed at paint time, not kept in scale_, and drawn last, so these marks lie over the scale.
    for (int f : extra_marks_) {
        const int x = display_->FrequencyX(f);
        const int a = UiScaled(3), b = UiScaled(4);
        const QPoint pts[3] = {{x - a, strip.top()}, {x + b, strip.top()}, {x, strip.top() + b}};
        p.drawPolygon(pts, 3);
    }
    p.restore();
}

// Replaces the whole set; an empty list removes the marks. A repaint is enough, as the cached
// operations don't contain them.
void WaterfallWidget::SetExtraMarks(std::vector<int> sixteenths) {
    extra_marks_ = std::move(sixteenths);
    update(StripRect());
}

// The column table, the ring's height and the right arrow's place all depend on the size, so
// nothing drawn before can be kept.
void WaterfallWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    RedrawAll();
}

// Carries out what the display answered to a pointer event: first the command or menu, then the
// redraw, then the focus. Other kinds may still ask for a redraw or the focus. A full redraw
// includes the strip, so it takes precedence over redraw_scale.
void WaterfallWidget::Act(const WaterfallAction& a) {
    switch (a.kind) {
    case WaterfallAction::Kind::Activate:
        // The channel's number is added to the first command of a range, so channel 2 posts
        // kCmdActivateChannel + 2.
        if (post_) post_(kCmdActivateChannel + a.channel);
        break;
    case WaterfallAction::Kind::MarkMenu: OpenMarkMenu(a.channel, QPoint(a.x, a.y)); break;
    default: break;
    }
    if (a.redraw_all)
        RedrawAll();
    else if (a.redraw_scale)
        RedrawScale();
    if (a.focus_active && focus_active_) focus_active_();
}

// At most one menu is open at a time: an earlier one is closed first, and a closed menu deletes
// itself.
void WaterfallWidget::OpenMarkMenu(int channel, QPoint at) {
    if (mark_menu_) mark_menu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName("MarkMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& m : WaterfallMarkMenu(channel)) {
        // Copied because the action is triggered after this method has returned, when the list of
        // items is gone.
        const int command = m.command;
        connect(menu->addAction(QString::fromStdString(m.text)), &QAction::triggered, this, [this, command] {
            if (post_) post_(command);
        });
    }
    mark_menu_ = menu;
    // Not a nested loop: the chosen command arrives from the event loop.
    menu->popup(mapToGlobal(at));
}

// The way back from the widget to the display for pointer positions. Picture rows are the same in
// both, so above the strip only x changes; in the strip the rows are scaled back and the arrows
// are treated apart from the stretched middle.
QPoint WaterfallWidget::ToDisplay(QPoint p) const {
    const int w = width(), wd = DisplayWidth();
    const QRect strip = StripRect();
    if (p.y() < strip.top()) return QPoint(ToDisplayX(p.x()), p.y());
    // The strip's rows back to the display's 14.
    const int rows = StripRows(), top = DisplayHeight() - kWaterfallScaleRows;
    // With 21 rows for the display's 14, a tap 20 rows down gives 20 * 14 / 21 = 13, the last one.
    // The bound holds a drag below the widget on that row.
    const int y = top + std::min((p.y() - strip.top()) * kWaterfallScaleRows / rows, kWaterfallScaleRows - 1);
    // The arrows keep their shape at the window's edges.
    constexpr int kArrow = kWaterfallArrowWidth;
    const int arrow = UiScaled(kArrow);
    if (w <= wd && arrow == kArrow) return QPoint(p.x(), y);
    if (p.x() <= arrow) return QPoint(p.x() * kArrow / arrow, y);
    // Measured from the right edge, so that a tap on the enlarged arrow lands on the same part of
    // the display's arrow.
    if (p.x() >= w - arrow) return QPoint(wd - (w - p.x()) * kArrow / arrow, y);
    // Kept off both arrows, so that rounding can't turn a tap beside an arrow into a scroll.
    return QPoint(std::clamp(ToDisplayX(p.x()), kArrow + 1, wd - kArrow - 1), y);
}

void WaterfallWidget::mousePressEvent(QMouseEvent* e) {
    if (!display_) return;
    const QPoint pos = e->position().toPoint();
    // Alt with a tap stands for the right button, as on a channel's strip.
    PointerButton b;
    if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier)))
        b = PointerButton::Right;
    else if (e->button() == Qt::LeftButton)
        b = PointerButton::Left;
    else
        return;
    e->accept();
    const QPoint at = ToDisplay(pos);
    Act(display_->Tap(at.x(), at.y(), b));
}

void WaterfallWidget::mouseMoveEvent(QMouseEvent* e) {
    // A move event names no button of its own, so the buttons held down are tested.
    if (!display_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint at = ToDisplay(e->position().toPoint());
    Act(display_->Drag(at.x(), at.y()));
}

void WaterfallWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!display_) return;
    if (e->button() == Qt::LeftButton)
        Act(display_->Release(PointerButton::Left));
    else if (e->button() == Qt::RightButton)
        Act(display_->Release(PointerButton::Right));
}

// Accepting the touch keeps its later updates coming here and stops Qt from making mouse events
// out of it, which would run each action twice.
bool WaterfallWidget::event(QEvent* e) {
    // A finger is the left button: down, drag, up.
    switch (e->type()) {
    case QEvent::ApplicationFontChange:
        // The UiScale changed: the strip's font and rows with it.
        font_ = ScaleFont();
        // Strip rows are worked out from the UI scale on each call, so a full redraw is enough to
        // refit the picture and the strip.
        RedrawAll();
        return QWidget::event(e);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* t = static_cast<QTouchEvent*>(e);
        e->accept();
        if (!display_) return true;
        // A cancelled touch releases as well, or the display would go on taking the finger as
        // down.
        if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel) {
            Act(display_->Release(PointerButton::Left));
            return true;
        }
        if (t->points().isEmpty()) return true;
        // Only the first finger counts; further ones are ignored.
        const QPoint pos = ToDisplay(t->points().first().position().toPoint());
        if (e->type() == QEvent::TouchBegin)
            Act(display_->Tap(pos.x(), pos.y(), PointerButton::Left));
        else
            Act(display_->Drag(pos.x(), pos.y()));
        return true;
    }
    default: return QWidget::event(e);
    }
}

}  // namespace mt::ui
