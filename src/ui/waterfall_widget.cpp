#include "ui/waterfall_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>
#include <algorithm>
#include <array>

#include "waterfall/waterfall_menu.h"
#include "waterfall/waterfall_tables.h"

namespace mt::ui {

namespace {

QColor ToColor(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The palette as the image's pixel values.
const std::array<QRgb, kWaterfallPaletteSize>& Rgb() {
    static const std::array<QRgb, kWaterfallPaletteSize> table = [] {
        std::array<QRgb, kWaterfallPaletteSize> t{};
        for (int i = 0; i < kWaterfallPaletteSize; ++i) t[size_t(i)] = ToColor(kWaterfallPalette.v[i]).rgb();
        return t;
    }();
    return table;
}

// The scale font: the desktop's sans-serif face, 9 pixels high.
QFont ScaleFont() {
    QFont f("Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(9);
    f.setWeight(QFont::Normal);
    return f;
}

}  // namespace

WaterfallWidget::WaterfallWidget(WaterfallDisplay* display, std::function<void(int)> post,
                                 std::function<void()> focus_active, QWidget* parent)
    : QWidget(parent), display_(display), post_(std::move(post)), focus_active_(std::move(focus_active)),
      font_(ScaleFont()) {
    setObjectName("WATERFALL");
    // Every pixel is painted from the image or the strip: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The keyboard stays with the active channel.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    if (display_) display_->SetListener(this);
    Rebuild();
}

WaterfallWidget::~WaterfallWidget() { Detach(); }

void WaterfallWidget::Detach() {
    if (display_) display_->SetListener(nullptr);
    display_ = nullptr;
    if (mark_menu_) mark_menu_->close();
    scale_.clear();
    image_ = QImage();
    update();
}

QRect WaterfallWidget::StripRect() const {
    const int top = std::max(height() - kWaterfallScaleRows, 0);
    return QRect(0, top, width(), height() - top);
}

void WaterfallWidget::WriteRow(int ring_row, const uint8_t* line) {
    if (!display_ || ring_row < 0 || ring_row >= image_.height()) return;
    auto* px = reinterpret_cast<QRgb*>(image_.scanLine(ring_row));
    const int w = image_.width(), bins = display_->Bins(), scroll = display_->ScrollBins();
    const auto& rgb = Rgb();
    for (int x = 0; x < w; ++x) {
        const int bin = scroll + x;
        px[x] = line && bin < bins ? rgb[line[bin]] : rgb[0];
    }
}

void WaterfallWidget::Rebuild() {
    const QRect pic = PictureRect();
    if (!display_ || pic.isEmpty()) {
        image_ = QImage();
        top_ = 0;
        return;
    }
    if (display_->Width() != width() || display_->Height() != height()) display_->Resize(width(), height());
    const int rows = display_->PictureRows();
    if (rows <= 0) {
        image_ = QImage();
        top_ = 0;
        return;
    }
    if (image_.width() != width() || image_.height() != rows) image_ = QImage(width(), rows, QImage::Format_RGB32);
    row_.assign(size_t(width()), 0);
    const auto& rgb = Rgb();
    for (int y = 0; y < rows; ++y) {
        display_->PictureRow(y, row_.data());
        auto* px = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < width(); ++x) px[x] = rgb[row_[size_t(x)]];
    }
    top_ = 0;
}

void WaterfallWidget::RedrawScale() {
    if (!display_) return;
    scale_ = display_->DrawScale();
    update(StripRect());
}

void WaterfallWidget::RedrawAll() {
    Rebuild();
    if (display_) scale_ = display_->DrawScale();
    update();
}

void WaterfallWidget::LineAdded(bool redraw_scale) {
    const int rows = PictureRows();
    if (!display_ || rows <= 0) return;
    // The oldest ring row becomes the newest line; the window moves the rest up.
    WriteRow(top_, display_->HistoryLine(0));
    top_ = (top_ + 1) % rows;
    scroll(0, -1, PictureRect());
    if (redraw_scale) RedrawScale();
}

void WaterfallWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect pic = PictureRect() & e->rect();
    if (!pic.isEmpty()) {
        const int rows = PictureRows();
        if (rows <= 0 || image_.width() != width()) {
            p.fillRect(pic, Qt::black);
        } else {
            // Screen row y shows ring row (top_ + y) % rows: at most two runs.
            int y = std::max(pic.top(), 0);
            const int end = std::min(pic.bottom() + 1, rows);
            while (y < end) {
                const int ring = (top_ + y) % rows;
                const int n = std::min(end - y, rows - ring);
                p.drawImage(QRect(pic.left(), y, pic.width(), n), image_, QRect(pic.left(), ring, pic.width(), n));
                y += n;
            }
        }
    }
    if (StripRect().intersects(e->rect())) PaintStrip(p);
}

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
    for (int f : extra_marks_) {
        const int x = display_->FrequencyX(f);
        const QPoint pts[3] = {{x - 3, strip.top()}, {x + 4, strip.top()}, {x, strip.top() + 4}};
        p.drawPolygon(pts, 3);
    }
    p.restore();
}

void WaterfallWidget::SetExtraMarks(std::vector<int> sixteenths) {
    extra_marks_ = std::move(sixteenths);
    update(StripRect());
}

void WaterfallWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    RedrawAll();
}

void WaterfallWidget::Act(const WaterfallAction& a) {
    switch (a.kind) {
    case WaterfallAction::Kind::Activate:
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

void WaterfallWidget::OpenMarkMenu(int channel, QPoint at) {
    if (mark_menu_) mark_menu_->close();
    auto* menu = new QMenu(this);
    menu->setObjectName("MarkMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& m : WaterfallMarkMenu(channel)) {
        const int command = m.command;
        connect(menu->addAction(QString::fromStdString(m.text)), &QAction::triggered, this, [this, command] {
            if (post_) post_(command);
        });
    }
    mark_menu_ = menu;
    // Not a nested loop: the chosen command arrives from the event loop.
    menu->popup(mapToGlobal(at));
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
    Act(display_->Tap(pos.x(), pos.y(), b));
}

void WaterfallWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!display_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint pos = e->position().toPoint();
    Act(display_->Drag(pos.x(), pos.y()));
}

void WaterfallWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!display_) return;
    if (e->button() == Qt::LeftButton)
        Act(display_->Release(PointerButton::Left));
    else if (e->button() == Qt::RightButton)
        Act(display_->Release(PointerButton::Right));
}

bool WaterfallWidget::event(QEvent* e) {
    // A finger is the left button: down, drag, up.
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* t = static_cast<QTouchEvent*>(e);
        e->accept();
        if (!display_) return true;
        if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel) {
            Act(display_->Release(PointerButton::Left));
            return true;
        }
        if (t->points().isEmpty()) return true;
        const QPoint pos = t->points().first().position().toPoint();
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
