#include "ui/waterfall_glue.h"

#include "engine/channel.h"
#include "engine/station.h"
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
    // The marks changed: the strip only, after the view has moved to a channel
    // that just became the active one.
    QObject::connect(window, &MainWindow::waterfallMarksChanged, widget_.data(), [this, rt] {
        const Station* st = rt->station();
        const Channel* ch = st ? st->ActiveChannel() : nullptr;
        if (ch && st->Active != shown_active_) {
            shown_active_ = st->Active;
            widget_->ShowFrequency(ch->RxFreq);
        }
        widget_->RedrawScale();
    });
    window->SetWaterfallWidget(widget_);
    widget_->RedrawAll();
    if (rt->station()) shown_active_ = rt->station()->Active;
}

WaterfallGlue::~WaterfallGlue() {
    if (widget_) widget_->Detach();
}

}  // namespace mt::ui
