#include "ui/window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace mt::ui {

namespace {
int g_scale = 100;
QFont g_base_font;  // the desktop's application font, before any scaling
bool g_have_base = false;

// The desktop's style with its sizes grown by the UiScale: check marks, radio
// marks, button padding, scroll bars, tabs and the layouts' margins and spacing
// keep their proportion to the grown text.
class ScaledStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        const int v = QProxyStyle::pixelMetric(m, o, w);
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
        case PM_ButtonMargin:
        case PM_ScrollBarExtent:
        case PM_TabBarTabHSpace:
        case PM_TabBarTabVSpace:
        case PM_SmallIconSize:
        case PM_ButtonIconSize:
        case PM_LayoutLeftMargin:
        case PM_LayoutTopMargin:
        case PM_LayoutRightMargin:
        case PM_LayoutBottomMargin:
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing: return v > 0 ? UiScaled(v) : v;
        default: return v;
        }
    }
    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override {
        QSize r = QProxyStyle::sizeFromContents(t, o, s, w);
        // A text button is at least 80 pixels wide at 100 %.
        if (t == CT_PushButton)
            if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(o); b && !b->text.isEmpty())
                r.setWidth(std::max(r.width(), UiScaled(80)));
        return r;
    }
};
}  // namespace

int DefaultUiScale(const QSize& available) {
    for (int scale = 200; scale > 100; scale -= 25)
        if (kBaseWindowWidth * scale / 100 <= available.width() &&
            kBaseWindowHeight * scale / 100 <= available.height() - kWindowFrame)
            return scale;
    return 100;
}

QSize DefaultWindowSize(int scale, const QSize& available) {
    const QSize want(kBaseWindowWidth * scale / 100, kBaseWindowHeight * scale / 100);
    if (available.isEmpty()) return want;
    return want.boundedTo(QSize(available.width(), std::max(available.height() - kWindowFrame, 200)));
}

QRect PlaceWindow(const QRect& saved, const QList<QRect>& screens, const QSize& default_size) {
    if (screens.isEmpty()) return QRect(QPoint(0, 0), saved.isValid() ? saved.size() : default_size);
    // The saved place with the desktop's frame wholly on one screen, or none.
    if (saved.isValid())
        for (const QRect& s : screens)
            if (s.contains(saved.adjusted(0, 0, 0, kWindowFrame))) return saved;
    const QRect& first = screens.front();
    const QSize size = default_size.boundedTo(first.size() - QSize(0, kWindowFrame));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(first.center());
    r.moveTop(std::max(first.top(), r.top()));
    return r;
}

int UiScale() { return g_scale; }

int UiScaled(int pixels) { return std::max(1, (pixels * g_scale + 50) / 100); }

void ApplyUiScale(int percent) {
    g_scale = std::clamp(percent, kUiScaleMin, kUiScaleMax);
    if (!qApp) return;
    if (!g_have_base) {
        g_base_font = QApplication::font();
        g_have_base = true;
    }
    QFont f = g_base_font;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * g_scale / 100.0);
    else if (f.pixelSize() > 0)
        f.setPixelSize(UiScaled(f.pixelSize()));
    QApplication::setFont(f);
    // The style's sizes follow (installed once: it reads the scale when asked).
    if (g_scale != 100 && !dynamic_cast<ScaledStyle*>(QApplication::style()))
        QApplication::setStyle(new ScaledStyle(QApplication::style()->name()));
    // Every widget is told, also before the event loop runs (Qt itself tells them
    // only then): the ones with a pixel font of their own take the new size.
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget* w : QApplication::allWidgets()) QCoreApplication::sendEvent(w, &changed);
}

}  // namespace mt::ui
