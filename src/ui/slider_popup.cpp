/*
 * Runs a popup whose slider, label and check box exist only between Open and Close, while the
 * widget itself and its last value stay. User moves pass through SetValue and SetEnabled, which
 * store the state, bring the children in line and, in live mode, post the apply command. That
 * command carries no value; Value() and Enabled() hold it, even after closing. Filter and
 * FocusChanged have to be fed from outside and decide when to close. The active_ flag, raised last
 * in Open and dropped first in Close, keeps the popup's own changes from counting as the user's.
 */
#include "ui/slider_popup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <cstdio>

#include "ui/window_fit.h"

namespace mt::ui {

SliderPopup::SliderPopup(QWidget* parent, std::function<void(int)> post) : QWidget(parent), post_(std::move(post)) {
    setObjectName("SliderPopup");
    // Qt does not erase the background under this attribute, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    font_ = PopupFont();
    hide();
}

// Measures with the box's current font, so that font must be set before the call, as Open does.
int SliderPopup::CheckBoxRoom(const QCheckBox* b) {
    const QStyle* st = b->style();
    return st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
           st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b) +
           b->fontMetrics().horizontalAdvance(b->text()) + 2;
}

QFont SliderPopup::PopupFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(UiScaled(12));
    return f;
}

bool SliderPopup::Open(const QRect& g, const SliderPopupOptions& o) {
    // This posts the old apply command, so it has to come before apply_ is replaced.
    if (active_) Close();  // its widgets go with it
    title_ = o.title;
    format_ = o.value_format;
    apply_ = o.apply_command;
    // Off until the starting state is in place, so that the SetEnabled and SetValue calls below
    // post nothing.
    notify_ = false;
    min_ = o.min;
    max_ = o.max;
    // The hand-held sizes below are pixels at 100 %: the popup grows with the UiScale.
    font_ = PopupFont();
    setFont(font_);
    // The title band holds the whole title in the popup's font: a title wider than
    // the placed width widens the popup to the left, its right edge staying put.
    QRect placed = g;
    const int title_room = QFontMetrics(font_).horizontalAdvance(title_) + 2 * UiScaled(kTitleMargin);
    // QRect's right() is left + width - 1, hence the + 1. A popup at x 100, 60 wide, with a title
    // needing 80 gets left = 159 + 1 - 80 = 80 and still ends at 159. The left edge stops at 0.
    if (title_room > placed.width()) placed.setLeft(std::max(0, placed.right() + 1 - title_room));
    if (o.with_check) {
        box_ = new QCheckBox(tr("Enabled"), this);
        box_->setObjectName("EnabledBox");
        // The desktop's sans-serif runs wider than the hand-held's face: one pixel
        // smaller; a box still wider than the popup widens it as the title does.
        QFont small = font_;
        small.setPixelSize(UiScaled(11));
        box_->setFont(small);
        // The 13 matches what is taken off the box's width below, so the mark and text still fit.
        const int box_room = CheckBoxRoom(box_) + UiScaled(13);
        if (box_room > placed.width()) placed.setLeft(std::max(0, placed.right() + 1 - box_room));
    }
    // Without a check box the slider takes its room: 24 pixels taller.
    const int width = placed.width(), height = placed.height();
    // The bottom edge used for laying out slider and label. At 100 % and height 200 the slider is
    // 200 - 84 = 116 tall with a check box, 224 - 84 = 140 without.
    const int a = o.with_check ? height : height + UiScaled(24);
    trackbar_ = new QSlider(Qt::Vertical, this);
    trackbar_->setObjectName("Trackbar");
    trackbar_->setAccessibleName(title_);
    trackbar_->setFont(parentWidget() ? parentWidget()->font() : font_);
    trackbar_->setFocusPolicy(Qt::StrongFocus);
    // The slider's own value is the position: its minimum drawn at the top, where
    // the popup's largest value is; the groove fills from the bottom up to the thumb.
    trackbar_->setInvertedAppearance(true);
    // Up and Page Up now lower the position, which raises the popup's value.
    trackbar_->setInvertedControls(true);
    trackbar_->setTickPosition(QSlider::TicksRight);
    trackbar_->setStyleSheet("QSlider::sub-page:vertical { background: white; border: 1px solid #999; }"
                             "QSlider::add-page:vertical { background: #3a78c4; border: 1px solid #999; }" +
                             QString("QSlider::groove:vertical { width: %1px; }"
                                     "QSlider::handle:vertical { height: %2px; margin: 0 -%1px; background: #e0e0e0;"
                                     " border: 1px solid #555; border-radius: 2px; }")
                                 .arg(UiScaled(6))
                                 .arg(UiScaled(10)));
    trackbar_->setGeometry(UiScaled(10), UiScaled(30), UiScaled(40), std::max(0, a - UiScaled(84)));
    // The mirrored positions cover the same range: with 5 to 50, value 50 sits at position 5 and
    // value 5 at 50. The signal is connected only later, so a jump from 0 to the minimum here goes
    // unnoticed.
    trackbar_->setRange(o.min, o.max);
    trackbar_->setSingleStep(o.line_step);
    trackbar_->setPageStep(o.page_step);
    label_ = new QLabel("30 WPM", this);
    label_->setObjectName("ValueLabel");
    label_->setFont(font_);
    const int value_h = std::max(UiScaled(16), QFontMetrics(font_).height());
    label_->setGeometry(UiScaled(10), a - UiScaled(47), width - UiScaled(20), value_h);
    if (box_) {
        box_->setGeometry(UiScaled(10), height - UiScaled(25), width - UiScaled(13),
                          std::max(UiScaled(18), box_->fontMetrics().height() + 2));
        connect(box_, &QCheckBox::toggled, this, [this](bool on) {
            if (active_) SetEnabled(on);
        });
    }
    connect(trackbar_, &QSlider::valueChanged, this, [this](int p) {
        if (active_) SetValue(ValueOf(p));
    });
    SetEnabled(o.checked);
    SetValue(o.value);
    notify_ = o.notify;
    setGeometry(placed);
    show();
    raise();
    focus_before_ = QApplication::focusWidget();
    if (Inside(focus_before_)) focus_before_ = nullptr;
    trackbar_->setFocus(Qt::OtherFocusReason);
    // Set after the focus has moved: FocusChanged would take the move from outside into the slider
    // as a reason to close.
    active_ = true;
    return true;
}

// After a user's move the slider already stands at p and is left alone. For a call from code its
// signal is blocked, or valueChanged would come back here and post a second time.
void SliderPopup::SetValue(int v) {
    value_ = v;
    const int p = PositionOf(v);
    if (trackbar_ && trackbar_->value() != p) {
        const bool was = trackbar_->blockSignals(true);
        trackbar_->setValue(p);
        trackbar_->blockSignals(was);
    }
    if (label_) {
        char text[64];
        std::snprintf(text, sizeof text, format_.c_str(), v);
        label_->setText(QString::fromUtf8(text));
    }
    if (notify_ && post_) post_(apply_);
}

// Records the check mark only; the slider stays usable either way.
void SliderPopup::SetEnabled(bool e) {
    enabled_ = e;
    if (box_ && box_->isChecked() != e) {
        const bool was = box_->blockSignals(true);
        box_->setChecked(e);
        box_->blockSignals(was);
    }
    if (notify_ && post_) post_(apply_);
}

// Every way of closing posts the command, Escape included, and so does live mode; there is no
// cancel. Clearing active_ first stops the focus changes below from closing again.
void SliderPopup::Close() {
    if (!active_) return;
    active_ = false;
    if (post_) post_(apply_);
    // Asked before hide(), which itself moves the focus away. Focus that already went elsewhere is
    // not pulled back.
    const bool had_focus = Inside(QApplication::focusWidget());
    hide();
    if (had_focus && focus_before_) focus_before_->setFocus(Qt::OtherFocusReason);
    // The children go at once; the widget itself is kept for the next opening.
    delete trackbar_;
    delete label_;
    delete box_;
    // SetValue, SetEnabled and paintEvent test these for null, and Open takes a non-null box_ to
    // mean this opening has a check box.
    trackbar_ = nullptr;
    label_ = nullptr;
    box_ = nullptr;
    if (parentWidget()) parentWidget()->update(geometry());
}

// Must keep the band's top and height in paintEvent, and the margin that Open counts twice in the
// title's room.
QRect SliderPopup::TitleRect() const {
    const int margin = UiScaled(kTitleMargin);
    return QRect(margin, 2, width() - 2 * margin, UiScaled(23));
}

bool SliderPopup::Inside(const QWidget* w) const {
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

// A change that starts inside leaves the popup open wherever it ends, as does focus going to no
// widget.
void SliderPopup::FocusChanged(QWidget* old, QWidget* now) {
    if (!active_ || !now) return;
    // A move inside the popup (slider to check box) keeps it open; any other closes it.
    if (old && Inside(old)) return;
    if (!old && Inside(now)) return;
    Close();
}

bool SliderPopup::Filter(QObject* target, QEvent* e) {
    if (!active_) return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Backspace:
        case Qt::Key_Clear: Close(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
        case Qt::Key_Execute:
            // Enter on the focused check box is left to the box, and the popup stays open.
            if (box_ && box_->hasFocus()) return false;
            Close();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // With a check box these keys only swap the focus; without one they go on to the
            // slider.
            if (!box_) return false;
            if (box_->hasFocus())
                trackbar_->setFocus(Qt::TabFocusReason);
            else
                box_->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Alt: Close(); return false;
        default: return false;
        }
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Compared in global coordinates because the event may belong to another widget. The click
        // is not consumed, so it still acts where it lands.
        const QRect screen(mapToGlobal(QPoint(0, 0)), size());
        if (!screen.contains(m->globalPosition().toPoint())) Close();
        return false;
    }
    case QEvent::WindowDeactivate:
        if (target == window()) Close();
        return false;
    default: return false;
    }
}

void SliderPopup::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    p.fillRect(r, Qt::white);
    const QColor navy(0, 0, 128);
    p.fillRect(QRect(r.left(), 2, r.width(), UiScaled(23)), navy);
    if (trackbar_) {
        // The wedge right of the slider widens towards the larger values at the top.
        const QRect t = trackbar_->geometry();
        const int near = t.right() + UiScaled(10), far = t.right() + UiScaled(25);
        const QPoint pts[3] = {{near, t.bottom()}, {far, t.top()}, {near, t.top()}};
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(pts, 3);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    // A one-pixel pen draws drawRect's right and bottom edges just past the rectangle, so it is
    // shrunk by one to stay visible.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.drawRect(outer);
    p.drawRect(outer.adjusted(1, 1, -1, -1));
    p.setFont(font_);
    p.setPen(Qt::white);
    p.drawText(TitleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

}  // namespace mt::ui
