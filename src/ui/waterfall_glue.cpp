#include "ui/waterfall_glue.h"

#include <QTimer>

#include "ui/main_window.h"
#include "ui/waterfall_widget.h"
#include "waterfall/waterfall_menu.h"

namespace mt::ui {

WaterfallGlue::WaterfallGlue(StationRuntime* rt, MainWindow* window) : rt_(rt), window_(window) {
    StationHooks& h = rt_->hooks();
    next_command_ = h.Command;
    h.WaterfallInit = [this](StationRuntime&) { Init(); };
    h.WaterfallSave = [this](StationRuntime&) { Save(); };
    h.WaterfallBuildMenu = [this](StationRuntime&, MenuItem* m) { BuildMenu(m); };
    h.WaterfallPopupValue = [this](StationRuntime&, int c) { return PopupValue(c); };
    h.WaterfallSetPopupValue = [this](StationRuntime&, int c, int v) { SetPopupValue(c, v); };
    h.Command = [this](StationRuntime& r, int c) {
        if (Command(c)) return 1;
        return next_command_ ? next_command_(r, c) : 0;
    };
    if (rt_->Started()) Init();
}

WaterfallGlue::~WaterfallGlue() {
    StationHooks& h = rt_->hooks();
    h.WaterfallInit = nullptr;
    h.WaterfallSave = nullptr;
    h.WaterfallBuildMenu = nullptr;
    h.WaterfallPopupValue = nullptr;
    h.WaterfallSetPopupValue = nullptr;
    h.Command = next_command_;
    if (rt_->station()->waterfall == display_.get()) rt_->station()->waterfall = nullptr;
    // The widget belongs to the main window; it only forgets the display.
    if (widget_) widget_->Detach();
}

void WaterfallGlue::Init() {
    if (display_) return;
    display_ = std::make_unique<WaterfallDisplay>(rt_->station(), rt_->settings());
    rt_->station()->waterfall = display_.get();
    if (!window_) return;
    StationRuntime* rt = rt_;
    MainWindow* w = window_;
    widget_ = new WaterfallWidget(
        display_.get(), [w](int command) { w->PostStationCommand(command); },
        [rt] {
            if (Channel* ch = rt->station()->ActiveChannel()) rt->host()->FocusTxPane(ch);
        },
        window_);
    QObject::connect(window_, &MainWindow::waterfallMarksChanged, widget_.data(), &WaterfallWidget::RedrawScale);
    window_->SetWaterfallWidget(widget_);
    widget_->RedrawAll();
}

void WaterfallGlue::Save() {
    if (display_) display_->Save(rt_->settings());
}

int WaterfallGlue::Command(int command) {
    if (!display_) return 0;
    if (command >= kCmdWaterfallZoom && command < kCmdWaterfallZoom + kWaterfallZoomCount) {
        if (display_->SetZoom(command - kCmdWaterfallZoom, true) && widget_) widget_->RedrawAll();
    } else if (command >= kCmdWaterfallSpeed && command < kCmdWaterfallSpeed + kWaterfallSpeedCount) {
        display_->SetSpeed(command - kCmdWaterfallSpeed);
    } else if (command == kCmdWaterfallAvc) {
        display_->SetAvc(display_->settings().AVC == 0);
    } else {
        return 0;
    }
    RefreshMenus();
    return 1;
}

void WaterfallGlue::BuildMenu(MenuItem* waterfall) const {
    if (display_ && waterfall) WaterfallUpdateMenu(display_->settings(), *waterfall);
}

int WaterfallGlue::PopupValue(int open_command) const {
    if (!display_) return 0;
    return open_command == kCmdWaterfallThreshold ? display_->settings().Threshold : display_->settings().Range;
}

void WaterfallGlue::SetPopupValue(int apply_command, int value) {
    if (!display_) return;
    if (apply_command == kCmdWaterfallThresholdSet) display_->SetThreshold(value);
    else if (apply_command == kCmdWaterfallRangeSet) display_->SetRange(value);
}

void WaterfallGlue::RefreshMenus() {
    // The Tools menu shows the new checks; rendered after the command, from the event loop.
    if (!window_) return;
    QTimer::singleShot(0, window_, [w = window_] { w->RenderMenus(); });
}

}  // namespace mt::ui
