// The waterfall widget in the running station: binds a WaterfallWidget to the
// display the subsystems own, puts it into the main window's waterfall strip and
// repaints its scale strip when the core asks for the marks again (a channel's
// frequency, mode or the active channel changed; after a zoom change the picture
// too). A channel that becomes the active one is scrolled into view. It also gives
// the status line the active channel's S/N, estimated from the spectrum.
// Taps tune through the main window's commands and give the keyboard back to the
// active channel's transmit pane.
//
// Create it after the runtime has started and destroy it before the subsystems:
// the widget belongs to the window and only forgets the display then.
#pragma once
#include <QPointer>
#include <optional>

#include "station/station_runtime.h"
#include "ui/waterfall_widget.h"
#include "waterfall/waterfall_display.h"

namespace mt::ui {

class MainWindow;

class WaterfallGlue {
  public:
    WaterfallGlue(StationRuntime* rt, MainWindow* window, WaterfallDisplay* display);
    ~WaterfallGlue();
    WaterfallGlue(const WaterfallGlue&) = delete;
    WaterfallGlue& operator=(const WaterfallGlue&) = delete;

    WaterfallDisplay* display() const { return display_; }
    WaterfallWidget* widget() const { return widget_; }

  private:
    WaterfallDisplay* display_;
    QPointer<WaterfallWidget> widget_;
    QPointer<MainWindow> window_;
    int shown_active_ = -1;  // the active channel the view last moved to
    // The last S/N and what it was worked out for.
    struct SnrKey {
        uint64_t lines = ~uint64_t(0);
        int channel = -1, freq = 0, bandwidth = 0, size = 0;
        bool operator==(const SnrKey&) const = default;
    };
    SnrKey snr_key_;
    std::optional<double> snr_;
};

}  // namespace mt::ui
