// The Qt station's working parts, built in the order they depend on each other:
// the aids' files and the logger launcher, the subsystems (aids, waterfall display,
// C&AT menu), the runtime with the subsystems' hooks, and, once the runtime has
// started, the waterfall widget bound to the subsystems' display. The program and
// the tests build the station through this one class.
//
// The main window must outlive it. Destruction runs backwards: the widget lets go
// of the display, the window of the runtime, then the runtime and the subsystems go.
#pragma once
#include <memory>

#include "platform/backends/posix_aids_files.h"
#include "station/station_runtime.h"
#include "station/station_subsystems.h"
#include "ui/dialogs/qt_process_launcher.h"
#include "ui/waterfall_glue.h"

namespace mt::ui {

class MainWindow;

class StationAssembly {
  public:
    // platform: the sound device, settings, serial ports, clock and modems; the window
    // becomes its host and channel-window factory, its waterfall stays null (the
    // subsystems own it). The data folder follows the aids' rules: MARROWTONE_DATA,
    // else the documents folder + /Marrowtone.
    StationAssembly(StationPlatform platform, MainWindow* window);
    ~StationAssembly();
    StationAssembly(const StationAssembly&) = delete;
    StationAssembly& operator=(const StationAssembly&) = delete;

    // Starts the runtime and puts the waterfall widget into the window; false when
    // the runtime could not start.
    bool Start();

    StationRuntime& runtime() { return runtime_; }
    StationSubsystems& subsystems() { return subs_; }
    // Null until Start.
    WaterfallGlue* waterfall() { return waterfall_.get(); }

  private:
    PosixAidsFiles files_;
    QtProcessLauncher launcher_;
    StationSubsystems subs_;
    StationRuntime runtime_;
    MainWindow* window_;
    std::unique_ptr<WaterfallGlue> waterfall_;
};

}  // namespace mt::ui
