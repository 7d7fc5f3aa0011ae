// The station's menus as data.
#include "engine/station_runtime.h"

namespace mt {

// Builds the menu bar for a given MenuSet as plain values: StationMenuBar gathers the five titled
// menus and adds the tool button that StationToolButton picks for the same set.
Menu StationToolsMenu(StationRuntime&, MenuSet) { return {"&Tools", {}}; }
Menu StationChannelsMenu(StationRuntime&, MenuSet) { return {"&Channels", {}}; }
Menu StationModemMenu(StationRuntime&, MenuSet) { return {"&Modem", {}}; }
Menu StationMacrosMenu(StationRuntime&, MenuSet) { return {"M&acros", {}}; }
Menu StationCatMenu(StationRuntime&, MenuSet) { return {"C&AT", {}}; }
ToolButtonModel StationToolButton(MenuSet set) {
    switch (set) {
        case MenuSet::Receive: return {kCmdSend, 1};
        case MenuSet::Transmit: return {kCmdTxStop, 0};
        // StationTxStop switches the host to this set, so a second press during the same over
        // sends the kill command.
        case MenuSet::Stopping: return {kCmdTxKill, 2};
    }
    // Reached only if set holds none of the three values above; falls back to Send.
    return {kCmdSend, 1};
}
MenuBarModel StationMenuBar(StationRuntime& rt, MenuSet set) {
    MenuBarModel m;
    m.set = set;
    m.menus = {StationToolsMenu(rt, set), StationChannelsMenu(rt, set), StationModemMenu(rt, set),
               StationMacrosMenu(rt, set), StationCatMenu(rt, set)};
    m.button = StationToolButton(set);
    return m;
}

}  // namespace mt
