// The waterfall joined to the running station: creates the WaterfallDisplay at
// start-up with its stored settings, makes it the station's waterfall (the receive
// dispatch feeds it), puts its widget into the main window's waterfall strip,
// handles the Waterfall submenu's commands (zoom, speed, AVC), gives the Threshold
// and Range popups their values, sets the submenu's checks and saves the settings
// at a normal close. It does all this through the runtime's hooks.
//
// Create it after the runtime and destroy it before: it installs its hooks at
// once (and starts the waterfall at once when the runtime has already started),
// and takes them and the station's waterfall away again when destroyed.
#pragma once
#include <QPointer>
#include <functional>
#include <memory>

#include "engine/menu_model.h"
#include "engine/station_runtime.h"
#include "ui/waterfall_widget.h"
#include "waterfall/waterfall_display.h"

namespace mt::ui {

class MainWindow;

class WaterfallGlue {
public:
    WaterfallGlue(StationRuntime* rt, MainWindow* window);
    ~WaterfallGlue();
    WaterfallGlue(const WaterfallGlue&) = delete;
    WaterfallGlue& operator=(const WaterfallGlue&) = delete;

    WaterfallDisplay* display() const { return display_.get(); }
    WaterfallWidget* widget() const { return widget_; }

    // What the hooks call.
    // Start-up: the display with the stored settings, the station's waterfall, the widget.
    void Init();
    // Shutdown: the five settings into the runtime's settings store.
    void Save();
    // 17000..17003 zoom, 17114..17117 speed, 17163 AVC: 1 when handled.
    int Command(int command);
    // The checks of the "&Waterfall" submenu.
    void BuildMenu(MenuItem* waterfall) const;
    // The Threshold (17135) and Range (17137) popups' initial values, dB.
    int PopupValue(int open_command) const;
    // Their applies (17136, 17138): the new value takes effect with the next line.
    void SetPopupValue(int apply_command, int value);

private:
    void RefreshMenus();

    StationRuntime* rt_;
    MainWindow* window_;
    std::unique_ptr<WaterfallDisplay> display_;
    QPointer<WaterfallWidget> widget_;
    std::function<int(StationRuntime&, int)> next_command_;   // the command hook installed before ours
};

}  // namespace mt::ui
