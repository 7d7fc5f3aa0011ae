// The "&Waterfall" submenu of the Tools menu and the popup of a channel mark.
#pragma once
#include <vector>

#include "engine/menu_model.h"
#include "engine/station.h"
#include "waterfall/waterfall_tables.h"

namespace mt {

inline constexpr int kCmdWaterfallZoom = 17000;       // + zoom index 0..3 (3 has no item)
inline constexpr int kCmdWaterfallSpeed = 17114;      // + speed index 0..3
inline constexpr int kCmdWaterfallThreshold = 17135;  // opens the "Threshold dB" slider
inline constexpr int kCmdWaterfallThresholdSet = 17136;
inline constexpr int kCmdWaterfallRange = 17137;  // opens the "Range dB" slider
inline constexpr int kCmdWaterfallRangeSet = 17138;
inline constexpr int kCmdWaterfallAvc = 17163;   // toggles AVC
inline constexpr int kCmdWaterfallSnap = 17164;  // toggles snapping a tap to the signal

// The submenu with its items and checks.
MenuItem WaterfallMenu(const WaterfallSettings& s);
// Sets the checks in a "&Waterfall" submenu: in its "&Zoom" and "&Speed" submenus
// (looked for among its first 30 items) the radio check on the current zoom and
// speed (a zoom without an item checks none), and the check of "&AVC".
void WaterfallUpdateMenu(const WaterfallSettings& s, MenuItem& waterfall);

// The popup of another channel's mark: "Activate" and "Close".
std::vector<MenuItem> WaterfallMarkMenu(int channel);

}  // namespace mt
