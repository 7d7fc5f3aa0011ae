/*
 * Turns the client size into rectangles, working down from the command bar and carrying the next
 * free y from the waterfall through the collapsed lines to the active channel.
 */
#include "station/station_layout.h"

#include <algorithm>

namespace mt {

LayoutRect SliderPopupPlacement(int client_width, int client_height, int bar_height) {
    LayoutRect r;
    // The second bound wins below a width of 160: at 100 it gives 20 instead of 35, keeping the
    // popup's right edge inside.
    r.x = std::min(client_width * 3 / 4 - 40, client_width - kSliderPopupWidth);
    r.y = bar_height + 5;
    r.width = kSliderPopupWidth;
    r.height = std::max(0, std::min(client_height - bar_height, kSliderPopupMaxHeight));
    return r;
}

void ChannelPaneRects(int width, int height, LayoutRect* rx, LayoutRect* tx) {
    const int w = width + 2;
    *rx = {-1, 0, w, height / 2 + 1};
    *tx = {-1, height / 2, w, height - height / 2 + 1};
}

MainWindowLayout LayoutMainWindow(int client_width, int client_height, int bar_height,
                                  const int line_height[kMaxChannels], int active) {
    MainWindowLayout out;
    const int top = bar_height;
    const int bottom = client_height;
    out.slider_popup = SliderPopupPlacement(client_width, client_height, bar_height);
    const int h = (bottom - top) / 3;
    out.waterfall = {0, top, client_width, h};
    int y = top + h;
    for (int i = 0; i < kMaxChannels; ++i) {
        if (i == active || line_height[i] <= 0) continue;
        // Breaks rather than skips, so a lower line further on cannot slip in out of slot order.
        if (y + line_height[i] > bottom - kActiveChannelReserve) break;  // this one and all after stay hidden
        ChannelPlacement& p = out.channels[i];
        p.shown = true;
        p.layout = 0;
        p.container = {0, y, client_width, line_height[i]};
        y = p.container.bottom();
    }
    if (active >= 0 && active < kMaxChannels) {
        ChannelPlacement& p = out.channels[active];
        p.shown = true;
        p.layout = 2;
        // Takes whatever height is left, down to zero in a very small window.
        p.container = {0, y, client_width, std::max(0, bottom - y)};
        ChannelPaneRects(p.container.width, p.container.height, &p.rx_pane, &p.tx_pane);
    }
    return out;
}

}  // namespace mt
