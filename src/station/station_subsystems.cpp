// The aids, the waterfall display and the C&AT menu plugged into a station runtime.
#include "station/station_subsystems.h"

#include "aids/aids_commands.h"
#include "aids/macro_expand.h"
#include "aids/macro_menu.h"
#include "audio/snd_modem.h"
#include "trx/trx_dialogs.h"
#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_menu.h"

namespace mt {

// The command ranges the subsystems take are as long as their tables.
static_assert(CommandCount(Command::MacroEdit) == kMacroCount && CommandCount(Command::MacroRun) == kMacroCount);
static_assert(CommandCount(Command::WaterfallZoom) == kWaterfallZoomCount);
static_assert(CommandCount(Command::WaterfallSpeed) == kWaterfallSpeedCount);

namespace {

bool IsMacroEdit(int id) { return id >= kCmdMacroEditFirst && id < kCmdMacroEditFirst + kMacroCount; }

// The Tools menu carries the waterfall's checks; it is rebuilt with the whole bar.
void RefreshToolsMenu(StationRuntime& rt) { rt.SwitchMenuSet(rt.CurrentMenuSet()); }

// Zoom, speed, AVC and snapping a tap to the signal. 1 when the command was one of them.
int WaterfallCommand(StationRuntime& rt, WaterfallDisplay* wf, int id) {
    const bool zoom = id >= kCmdWaterfallZoom && id < kCmdWaterfallZoom + kWaterfallZoomCount;
    const bool speed = id >= kCmdWaterfallSpeed && id < kCmdWaterfallSpeed + kWaterfallSpeedCount;
    if (!zoom && !speed && id != kCmdWaterfallAvc && id != kCmdWaterfallSnap) return 0;
    if (!wf) return 1;  // not started: nothing to change
    if (zoom) {
        // A new size empties the picture: the front end draws the display anew.
        if (wf->SetZoom(id - kCmdWaterfallZoom, true)) rt.host()->RedrawWaterfallMarks();
    } else if (speed) {
        wf->SetSpeed(id - kCmdWaterfallSpeed);
    } else if (id == kCmdWaterfallSnap) {
        wf->SetSnap(!wf->settings().Snap);
    } else {
        wf->SetAvc(!wf->settings().AVC);
    }
    RefreshToolsMenu(rt);
    return 1;
}

}  // namespace

StationSubsystems::StationSubsystems(const SubsystemPlatform& platform) : platform_(platform) {}

StationSubsystems::~StationSubsystems() = default;

StationHooks StationSubsystems::Hooks() {
    StationHooks h;

    h.WaterfallInit = [this](StationRuntime& rt) {
        waterfall_ = std::make_unique<WaterfallDisplay>(rt.station(), rt.settings());
        rt.station()->waterfall = waterfall_.get();  // the receive dispatch feeds it
        rt.snd()->WaterfallRef = waterfall_.get();
    };
    // Loads the macros, then the station information, and sets up AutoSend; so the
    // station-information hook has nothing left to do.
    h.MacroLoad = [this](StationRuntime& rt) {
        AidsInit(&aids_, rt.station(), rt.settings(), platform_.files, platform_.clock, platform_.launcher);
        // A macro's start command and AutoSend's Send are handled before the expansion
        // returns, so the transmission has started when the macro or the poll ends.
        StationRuntime* runtime = &rt;
        aids_.SendCommand = [runtime](int command) { StationCommand(*runtime, command); };
    };

    // Into the store; the waterfall's save writes the store out.
    h.MacroSave = [this](StationRuntime&) {
        if (aids_.Settings) MacroSave(&aids_.Macros, aids_.Settings);
    };
    h.StnInfoSave = [this](StationRuntime&) {
        if (aids_.Settings) StnInfoSave(&aids_.Stn, aids_.Settings);
    };
    h.WaterfallSave = [this](StationRuntime& rt) {
        if (waterfall_ && rt.settings()) waterfall_->Save(rt.settings());
    };

    h.MacroBuildMenu = [this](StationRuntime& rt, MenuSet set, Menu* menu) {
        const Channel* ch = rt.station()->ActiveChannel();
        MacroBuildMenu(&aids_.Macros, ch ? ch->Mode : ModePsk, set, menu);
    };
    h.CatBuildMenu = [](StationRuntime& rt, MenuSet set, Menu* menu) { TrxBuildMenu(rt.trx(), set, menu); };
    h.WaterfallBuildMenu = [this](StationRuntime&, MenuItem* item) {
        if (waterfall_ && item) WaterfallUpdateMenu(waterfall_->settings(), *item);
    };

    h.Command = [this](StationRuntime& rt, int id) -> int {
        // The macro editor and the file choice are dialogs of the front end.
        if (IsMacroEdit(id) || id == kCmdMacroSendFile) {
            rt.host()->OpenDialog(id);
            return 1;
        }
        if (WaterfallCommand(rt, waterfall_.get(), id)) return 1;
        return AidsHandleCommand(&aids_, id);
    };
    h.MacroSend = [this](StationRuntime& rt, int macro) { MacroRun(&aids_, rt.station()->ActiveChannel(), macro); };

    h.WaterfallPopupValue = [this](StationRuntime&, int open_command) {
        if (!waterfall_) return 0;
        return open_command == kCmdWaterfallThreshold ? waterfall_->settings().Threshold : waterfall_->settings().Range;
    };
    h.WaterfallSetPopupValue = [this](StationRuntime&, int apply_command, int value) {
        if (!waterfall_) return;
        if (apply_command == kCmdWaterfallThresholdSet)
            waterfall_->SetThreshold(value);
        else if (apply_command == kCmdWaterfallRangeSet)
            waterfall_->SetRange(value);
    };
    return h;
}

}  // namespace mt
