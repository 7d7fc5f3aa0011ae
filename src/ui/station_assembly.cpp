/*
 * Ties the runtime and its subsystems to one main window, which is attached on construction, given
 * its waterfall by Start and detached at destruction.
 */
#include "ui/station_assembly.h"

#include "ui/main_window.h"

namespace mt::ui {

namespace {

StationPlatform WithWindow(StationPlatform p, MainWindow* window) {
    p.host = window;
    p.windows = window->windows();
    p.waterfall = nullptr;  // the subsystems build and own it
    return p;
}

}  // namespace

StationAssembly::StationAssembly(StationPlatform platform, MainWindow* window)
    : subs_({&files_, &launcher_}), runtime_(WithWindow(platform, window), subs_.Hooks()), window_(window) {
    window_->Attach(&runtime_);
}

StationAssembly::~StationAssembly() {
    // Members go only after this body, so the widget is released by hand before the window
    // detaches.
    waterfall_.reset();
    window_->Detach();
}

bool StationAssembly::Start() {
    if (!runtime_.Start()) return false;
    if (!waterfall_ && subs_.waterfall())
        waterfall_ = std::make_unique<WaterfallGlue>(&runtime_, window_, subs_.waterfall());
    return true;
}

}  // namespace mt::ui
