// The main window's layout as arithmetic: where the waterfall, the collapsed
// channel lines, the active channel's two panes and the slider popup go, from the
// client size, the command bar's height and each channel's line height. The front
// end places its widgets at these rectangles.
#pragma once
#include "engine/station.h"

namespace mt {

struct LayoutRect {
    int x = 0, y = 0, width = 0, height = 0;
    int bottom() const { return y + height; }
    bool operator==(const LayoutRect&) const = default;
};

// At least this many pixels stay below the collapsed lines for the active channel.
inline constexpr int kActiveChannelReserve = 80;
inline constexpr int kSliderPopupWidth = 80;
inline constexpr int kSliderPopupMaxHeight = 220;

// x = width * 3 / 4 - 40 but at most width - 80; y = bar + 5; 80 wide; as high as
// the client below the command bar, at most 220.
LayoutRect SliderPopupPlacement(int client_width, int client_height, int bar_height);

struct ChannelPlacement {
    bool shown = false;
    int layout = 0;  // 0 one collapsed line, 2 both panes (the active channel)
    LayoutRect container;
    LayoutRect rx_pane, tx_pane;  // layout 2 only, relative to the container
};

struct MainWindowLayout {
    LayoutRect waterfall;
    LayoutRect slider_popup;
    ChannelPlacement channels[kMaxChannels];
};

// line_height[i]: the height of slot i's collapsed line (one text line of its
// font), or 0 for an empty slot. From the top: the command bar, the waterfall (a
// third of the rest), one line per other channel in slot order as long as 80 pixels
// stay below, then the active channel down to the bottom. Lines that do not fit
// are hidden, from the slot where they stopped fitting on.
MainWindowLayout LayoutMainWindow(int client_width, int client_height, int bar_height,
                                  const int line_height[kMaxChannels], int active);

// The two panes of an expanded channel inside its container (w x h): each half of
// the height, the transmit pane one pixel taller for an odd h, both overlapping the
// container's side edges by one pixel.
void ChannelPaneRects(int width, int height, LayoutRect* rx, LayoutRect* tx);

}  // namespace mt
