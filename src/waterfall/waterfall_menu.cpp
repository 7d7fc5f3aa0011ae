// The waterfall's menu items and their checks.
#include "waterfall/waterfall_menu.h"

#include <algorithm>

namespace mt {

namespace {

// Bounds the scan in WaterfallUpdateMenu; an entry placed after this many items keeps whatever
// check it had.
constexpr int kSearchedItems = 30;

// Rewrites the check of every command in first..last, so the previous choice is cleared in the
// same pass. A chosen id that matches no item leaves the group without a check. Only direct
// children are visited.
void RadioCheck(MenuItem& menu, int first, int last, int chosen) {
    for (MenuItem& m : menu.items)
        if (m.kind == MenuItem::Kind::Command && m.command >= first && m.command <= last) {
            m.radio = true;
            m.checked = m.command == chosen;
        }
}

}  // namespace

MenuItem WaterfallMenu(const WaterfallSettings& s) {
    MenuItem zoom = MenuItem::Submenu("&Zoom");
    // The id comes from the table index, not from the menu position, so leaving out a row without
    // text does not shift the ids of the others.
    for (int i = 0; i < kWaterfallZoomCount; ++i)
        if (kWaterfallZooms[i].menu_text)
            zoom.items.push_back(MenuItem::Command(kWaterfallZooms[i].menu_text, kCmdWaterfallZoom + i));
    MenuItem speed = MenuItem::Submenu("&Speed");
    for (int i = 0; i < kWaterfallSpeedCount; ++i)
        speed.items.push_back(MenuItem::Command(kWaterfallSpeeds[i].menu_text, kCmdWaterfallSpeed + i));
    MenuItem w = MenuItem::Submenu(
        "&Waterfall", {std::move(zoom), std::move(speed), MenuItem::Command("&Threshold dB", kCmdWaterfallThreshold),
                       MenuItem::Command("&Range dB", kCmdWaterfallRange), MenuItem::Command("&AVC", kCmdWaterfallAvc),
                       MenuItem::Command("Sna&p to signal", kCmdWaterfallSnap)});
    // A new menu gets its checks the same way as a later refresh. Both submenus must already be
    // inside w, since they are looked up there.
    WaterfallUpdateMenu(s, w);
    return w;
}

void WaterfallUpdateMenu(const WaterfallSettings& s, MenuItem& waterfall) {
    const size_t n = std::min<size_t>(waterfall.items.size(), kSearchedItems);
    for (size_t i = 0; i < n; ++i) {
        MenuItem& m = waterfall.items[i];
        // Submenus carry no command here, so they are found by caption. The text must stay
        // identical to the one given in WaterfallMenu, otherwise the checks silently stop
        // following the settings.
        if (m.kind == MenuItem::Kind::Submenu && m.text == "&Zoom")
            RadioCheck(m, kCmdWaterfallZoom, kCmdWaterfallZoom + 2, kCmdWaterfallZoom + s.Magnification);
        else if (m.kind == MenuItem::Kind::Submenu && m.text == "&Speed")
            RadioCheck(m, kCmdWaterfallSpeed, kCmdWaterfallSpeed + 3, kCmdWaterfallSpeed + s.Speed);
        else if (m.kind == MenuItem::Kind::Command && m.command == kCmdWaterfallAvc)
            m.checked = s.AVC != 0;
        else if (m.kind == MenuItem::Kind::Command && m.command == kCmdWaterfallSnap)
            m.checked = s.Snap != 0;
    }
}

std::vector<MenuItem> WaterfallMarkMenu(int channel) {
    // The channel travels inside the command id as an offset: channel 2 yields kCmdActivateChannel
    // + 2.
    return {MenuItem::Command("Activate", kCmdActivateChannel + channel),
            MenuItem::Command("Close", kCmdCloseChannel + channel)};
}

}  // namespace mt
