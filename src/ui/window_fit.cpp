#include "ui/window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>
#include <algorithm>

namespace mt::ui {

namespace {
int g_scale = 100;
QFont g_base_font;  // the desktop's application font, before any scaling
bool g_have_base = false;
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
    // Every widget is told, also before the event loop runs (Qt itself tells them
    // only then): the ones with a pixel font of their own take the new size.
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget* w : QApplication::allWidgets()) QCoreApplication::sendEvent(w, &changed);
}

}  // namespace mt::ui
