/*
 * Creates the waterfall widget, routes its commands to the window and its focus requests to the
 * active channel's transmit pane.
 */
#include "ui/waterfall_glue.h"

#include "ui/main_window.h"

namespace mt::ui {

WaterfallGlue::WaterfallGlue(StationRuntime* rt, MainWindow* window, WaterfallDisplay* display) : display_(display) {
    if (!display_ || !window) return;
    widget_ = new WaterfallWidget(
        display_, [window](int command) { window->PostStationCommand(command); },
        [rt] {
            if (Channel* ch = rt->station()->ActiveChannel()) rt->host()->FocusTxPane(ch);
        },
        window);
    QObject::connect(window, &MainWindow::waterfallMarksChanged, widget_.data(), &WaterfallWidget::RedrawAll);
    window->SetWaterfallWidget(widget_);
    widget_->RedrawAll();
}

WaterfallGlue::~WaterfallGlue() {
    // The window owns the widget and may have deleted it already; the QPointer is null then.
    if (widget_) widget_->Detach();
}

}  // namespace mt::ui
