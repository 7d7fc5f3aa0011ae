#include "ui/waterfall_glue.h"

#include "engine/channel.h"
#include "engine/station.h"
#include "station_view/snr_estimate.h"
#include "ui/main_window.h"
#include "ui/status_line.h"

namespace mt::ui {

WaterfallGlue::WaterfallGlue(StationRuntime* rt, MainWindow* window, WaterfallDisplay* display)
    : display_(display), window_(window) {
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
    // The status line's S/N from the spectrum, worked out again only after a new line
    // or for another channel or frequency.
    if (StatusLine* status = window->statusLine())
        status->SetSnrSource([this, rt]() -> std::optional<double> {
            const Station* st = rt->station();
            const Channel* ch = st ? st->ActiveChannel() : nullptr;
            if (!ch || !display_) return std::nullopt;
            const SnrKey key{display_->LinesComputed(), st->Active, ch->RxFreq, ch->Bandwidth, display_->Size()};
            if (!(key == snr_key_)) {
                snr_key_ = key;
                snr_ = EstimateSnrDb(*display_, ch->RxFreq, ch->Bandwidth);
            }
            return snr_;
        });
    if (rt->station()) shown_active_ = rt->station()->Active;
}

WaterfallGlue::~WaterfallGlue() {
    if (widget_) widget_->Detach();
    if (window_ && window_->statusLine()) window_->statusLine()->SetSnrSource(nullptr);
}

}  // namespace mt::ui
