// The subsystems every front end plugs into its station runtime: the operating
// aids (macros, station information, QSO fields, channel logs, export, AutoSend)
// and the waterfall display, with the transceiver control's C&AT menu. One
// StationSubsystems object owns them and fills the runtime's hooks, so the Qt
// station, the CLI and the tests run the same start-up, shutdown, menus and
// commands.
//
// How a front end uses it:
//
//     StationSubsystems subs({&files, &launcher});   // before the runtime: it outlives it
//     StationRuntime rt(platform, subs.Hooks());     // platform.waterfall stays null
//     rt.Start();                                    // builds the waterfall, loads macros and station data
//     WaterfallDisplay* wf = subs.waterfall();       // bind the waterfall widget to this
//     ... rt.Command(id), rt.KeyDown(key, ctrl), rt.RepeatTimerFired(), rt.Menus() ...
//     rt.Close();                                    // saves every subsystem in the shutdown order
//
// files is a PosixAidsFiles (platform/backends/posix_aids_files.h) in a real
// station; the launcher starts the logger without a shell (QProcess in the Qt
// station). A zoom command that changes the display's size asks the host for
// RedrawWaterfallMarks: the widget then repaints the scale and every picture row.
// The waterfall's menu checks change with the whole bar (Host::SwitchMenus with
// the current set).
// Commands that need a dialog reach the front end as Host::OpenDialog: MacroEdit + n
// (the macro editor), StationInfo, Qso, MacroSendFile (the file to send),
// TrxFrequency and TrxSetup (transceiver). The front end runs the model of that
// dialog on subs.aids() or rt.trx(), then calls StationDialogEnded(rt, command),
// which rebuilds the menus the dialog may have changed. "Send &file" hands the
// chosen path to MacroSendFile(subs.aids(), path).
#pragma once
#include <memory>

#include "aids/aids.h"
#include "station/station_runtime.h"

namespace mt {

class WaterfallDisplay;

// What the aids need of the machine; every pointer is borrowed and may be null.
struct SubsystemPlatform {
    AidsFiles* files = nullptr;           // null: no data folder (no logs, exports or AutoSend)
    ProcessLauncher* launcher = nullptr;  // null: the logger cannot be started
    WallClock* clock = nullptr;           // null: the system clock
};

class StationSubsystems {
  public:
    explicit StationSubsystems(const SubsystemPlatform& platform = {});
    ~StationSubsystems();
    StationSubsystems(const StationSubsystems&) = delete;
    StationSubsystems& operator=(const StationSubsystems&) = delete;

    // The hooks for one runtime. They refer to this object, which must outlive the
    // runtime (construct it first).
    //  start-up:  the waterfall display is built from its stored settings and feeds on
    //             the receive dispatch; the macros, then the station information load;
    //             AutoSend is set up; macros send their commands straight to the
    //             runtime's command handler.
    //  shutdown:  macros, station information, then the waterfall settings are stored.
    //  menus:     Macros, C&AT and the checks of Tools > Waterfall.
    //  commands:  macros, logging, waterfall zoom/speed/AVC and its threshold and range
    //             popups; the macro editor and "Send &file" as dialogs.
    //  timer:     the repeat timer sends the armed macro again.
    StationHooks Hooks();

    Aids* aids() { return &aids_; }
    // Null until the runtime has started.
    WaterfallDisplay* waterfall() { return waterfall_.get(); }

  private:
    SubsystemPlatform platform_;
    Aids aids_;
    std::unique_ptr<WaterfallDisplay> waterfall_;
};

}  // namespace mt
