// The "&Waterfall" submenu of the Tools menu and the popup of a channel mark.
#pragma once
#include <vector>

#include "common/commands.h"
#include "common/menu_model.h"
#include "engine/station.h"
#include "waterfall/waterfall_tables.h"

namespace mt {

// The waterfall's commands (common/commands.h).
inline constexpr int kCmdWaterfallZoom = CommandId(Command::WaterfallZoom);    // + zoom index 0..3 (3 has no item)
inline constexpr int kCmdWaterfallSpeed = CommandId(Command::WaterfallSpeed);  // + speed index 0..3
inline constexpr int kCmdWaterfallThreshold = CommandId(Command::WaterfallThresholdPopup);  // the "Threshold dB" slider
inline constexpr int kCmdWaterfallThresholdSet = CommandId(Command::WaterfallThresholdApply);
inline constexpr int kCmdWaterfallRange = CommandId(Command::WaterfallRangePopup);  // the "Range dB" slider
inline constexpr int kCmdWaterfallRangeSet = CommandId(Command::WaterfallRangeApply);
inline constexpr int kCmdWaterfallAvc = CommandId(Command::WaterfallAvc);    // toggles AVC
inline constexpr int kCmdWaterfallSnap = CommandId(Command::WaterfallSnap);  // toggles snapping a tap to the signal

// The submenu with its items and checks.
MenuItem WaterfallMenu(const WaterfallSettings& s);
// Sets the checks in a "&Waterfall" submenu: in its "&Zoom" and "&Speed" submenus
// (looked for among its first 30 items) the radio check on the current zoom and
// speed (a zoom without an item checks none), and the check of "&AVC".
void WaterfallUpdateMenu(const WaterfallSettings& s, MenuItem& waterfall);

// The popup of another channel's mark: "Activate" and "Close".
std::vector<MenuItem> WaterfallMarkMenu(int channel);

}  // namespace mt
