// The main window's layout arithmetic.
#include <gtest/gtest.h>

#include "station/station_layout.h"

namespace mt {
namespace {

constexpr int kBar = 26;
constexpr int kLine = 13;

TEST(Layout, WaterfallThirdAndSliderPopupPlacement) {
    // Only slot 0 has a line height; the zeros in the rest mark empty slots.
    int lines[kMaxChannels] = {kLine};
    MainWindowLayout l = LayoutMainWindow(240, kBar + 320, kBar, lines, 0);
    // A third of the 320 below the bar, rounded down, is 106; the channel gets the other 214.
    EXPECT_EQ(l.waterfall, (LayoutRect{0, kBar, 240, 106}));
    EXPECT_EQ(l.slider_popup, (LayoutRect{140, kBar + 5, 80, 220}));
    EXPECT_EQ(l.channels[0].container, (LayoutRect{0, kBar + 106, 240, 320 - 106}));
    EXPECT_EQ(l.channels[0].layout, 2);
    // Odd height: the transmit pane is the taller one; both overlap the side edges.
    EXPECT_EQ(l.channels[0].rx_pane, (LayoutRect{-1, 0, 242, 108}));
    // The panes span 0 to 108 and 107 to 215 in a container 214 high, so they share one row and
    // the lower one passes the bottom edge by one.
    EXPECT_EQ(l.channels[0].tx_pane, (LayoutRect{-1, 107, 242, 108}));

    struct {
        int width, height_below_bar;
        LayoutRect popup;
    } popups[] = {
        {240, 100, {140, kBar + 5, 80, 100}},
        {100, 320, {20, kBar + 5, 80, 220}},  // at most width - 80
        {480, 600, {320, kBar + 5, 80, 220}},
    };
    for (const auto& p : popups) EXPECT_EQ(SliderPopupPlacement(p.width, kBar + p.height_below_bar, kBar), p.popup);
}

TEST(Layout, CollapsedLinesKeepTheReserveAndHideTheRest) {
    int lines[kMaxChannels];
    for (int& h : lines) h = kLine;
    struct Case {
        int height_below_bar, active;
        std::vector<int> collapsed;  // slots shown as one line, in order
    } cases[] = {
        {320, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {200, 0, {1, 2, 3, 4}},  // 66 for the waterfall, 80 kept below four lines
        {200, 3, {0, 1, 2, 4}},
        {120, 5, {}},  // not even one line fits
    };
    // With 200 below the bar, 134 remain under the waterfall. Four lines of 13 take 52 and leave
    // 82; a fifth would leave only 69, less than the 80 to be kept.
    for (const Case& c : cases) {
        MainWindowLayout l = LayoutMainWindow(240, kBar + c.height_below_bar, kBar, lines, c.active);
        std::vector<int> shown;
        // Follows the bottom edge of whatever was placed last, so a gap or an overlap between
        // lines fails. The active channel comes below all lines whatever its slot: with slot 3
        // active, slot 4 is still above it.
        int y = l.waterfall.bottom();
        for (int i = 0; i < kMaxChannels; ++i) {
            if (i == c.active) continue;
            if (!l.channels[i].shown) continue;
            shown.push_back(i);
            EXPECT_EQ(l.channels[i].container.y, y) << i;
            y = l.channels[i].container.bottom();
        }
        EXPECT_EQ(shown, c.collapsed) << c.height_below_bar << "/" << c.active;
        const ChannelPlacement& a = l.channels[c.active];
        EXPECT_TRUE(a.shown);
        EXPECT_EQ(a.container.y, y);
        EXPECT_EQ(a.container.bottom(), kBar + c.height_below_bar);
        EXPECT_GE(a.container.height, kActiveChannelReserve - kLine);
    }
    // Empty slots take no line.
    int sparse[kMaxChannels] = {kLine, 0, kLine, 0, 0, 0, 0, 0, 0, kLine};
    // Slot 2 is active and goes to the bottom, so slot 9 must follow slot 0 directly.
    MainWindowLayout l = LayoutMainWindow(240, kBar + 320, kBar, sparse, 2);
    EXPECT_TRUE(l.channels[0].shown && l.channels[9].shown);
    EXPECT_FALSE(l.channels[1].shown);
    EXPECT_EQ(l.channels[9].container.y, l.channels[0].container.bottom());
}

}  // namespace
}  // namespace mt
