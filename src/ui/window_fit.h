// The station window on the operator's desktop: the UiScale (a percentage of the
// hand-held layout's sizes) chosen from the screen's available area, applied to
// the fonts and the fixed pixel sizes of the window's own drawing without a
// restart, and the window's place and size kept only where they lie on a screen.
// Sizes here are the desktop's logical pixels: its own scaling stays in force.
#pragma once
#include <QList>
#include <QRect>
#include <QSize>

namespace mt::ui {

inline constexpr int kUiScaleMin = 50, kUiScaleMax = 400;  // percent
// The hand-held layout at 100 %: wide enough for the whole band in the waterfall.
inline constexpr int kBaseWindowWidth = 560, kBaseWindowHeight = 640;
// The title bar and borders the desktop adds around the window, logical pixels.
inline constexpr int kWindowFrame = 40;
// The scales a menu offers.
inline constexpr int kUiScaleSteps[] = {75, 100, 125, 150, 175, 200};

// The largest step of 25 % from 100 % to 200 % at which the default window fits
// the area (the whole of it on a 1366 x 768 laptop, 150 % on 1920 x 1080).
int DefaultUiScale(const QSize& available);
// The default window at a scale, bounded to the area.
QSize DefaultWindowSize(int scale, const QSize& available);
// Where the window opens: the saved rectangle when it lies wholly (with the
// desktop's frame) on one of the screens' available areas, else the default size,
// bounded to the first screen and centred on it.
QRect PlaceWindow(const QRect& saved, const QList<QRect>& screens, const QSize& default_size);

// The scale in force (100 until ApplyUiScale).
int UiScale();
// A size of the 100 % layout in pixels at the scale in force (at least 1).
int UiScaled(int pixels);
// Sets the scale: the application's font grows with it (every widget without a
// font of its own follows at once), and so do the style's marks, paddings, scroll
// bars and layout spacing; widgets with a pixel font of their own take UiScaled
// sizes when they are told of the change (QEvent::ApplicationFontChange).
void ApplyUiScale(int percent);

}  // namespace mt::ui
