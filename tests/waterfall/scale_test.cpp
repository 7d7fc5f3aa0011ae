// The scale strip, the channel marks and the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless/headless_station.h"
#include "waterfall/scale_raster.h"
#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_fixture.h"
#include "waterfall/waterfall_menu.h"

namespace mt {
namespace {

using Kind = WaterfallAction::Kind;
constexpr int kW = 480, kH = 100, kScaleY = kH - 5;

int Count(const std::vector<ScaleOp>& ops, ScaleOp::Kind kind, uint32_t colour) {
    int n = 0;
    for (const ScaleOp& op : ops) n += op.kind == kind && op.colour == colour;
    return n;
}

// The smallest frequency (1/16 Hz) whose mark lies at pixel x.
int FrequencyAt(const WaterfallDisplay& d, int x) {
    int f = 0;
    while (d.FrequencyX(f) < x) ++f;
    return f;
}

// Drags the scale strip sideways by `bins` (the scale follows the pen), in strokes
// that stay between the arrows.
void DragScale(WaterfallDisplay& d, int bins) {
    for (int left = bins; left > 0; left -= 400) {
        const int step = std::min(left, 400);
        d.PointerDown(40 + step, kScaleY, PointerButton::Left);
        d.PointerMove(40, kScaleY);
        d.PointerUp(PointerButton::Left);
    }
}

TEST(WaterfallPointer, TapTunesTheActiveChannel) {
    struct Case {
        const char* what;
        int zoom, scroll, x, tx_lock, rx, tx;
    };
    const Case cases[] = {
        {"pixel 100 at Normal", 0, 0, 100, 0, 12500, 12500},
        {"pixel 100 at x2 scrolled by 300", 1, 300, 100, 0, 25000, 25000},
        {"TX lock keeps the transmit frequency", 0, 0, 100, 1, 12500, 24000},
        {"the finest zoom", 3, 624, 400, 0, 16000, 16000},
    };
    for (const Case& c : cases) {
        test::MarkStation ms;
        ms.Add(0, 24000)->TxLock = c.tx_lock;
        WaterfallDisplay d(&ms.st, nullptr);
        d.SetZoom(c.zoom, true);
        d.Resize(kW, kH);
        DragScale(d, c.scroll);
        ASSERT_EQ(d.ScrollBins(), c.scroll) << c.what;
        WaterfallAction a = d.PointerDown(c.x, 10, PointerButton::Left);
        EXPECT_EQ(a.kind, Kind::Tuned) << c.what;
        EXPECT_EQ(a.frequency, c.rx) << c.what;
        EXPECT_TRUE(a.redraw_scale && a.focus_active) << c.what;
        EXPECT_EQ(ms.ch[0].RxFreq, c.rx) << c.what;
        EXPECT_EQ(ms.ch[0].TxFreq, c.tx) << c.what;
    }
}

TEST(WaterfallPointer, DragTunesUntilReleasedAndArrowsScroll) {
    test::MarkStation ms;
    ms.Add(0, 24000);
    WaterfallDisplay d(&ms.st, nullptr);  // x2: 1024 bins in 480 pixels
    d.Resize(kW, kH);
    d.PointerDown(100, 10, PointerButton::Left);
    EXPECT_EQ(d.PointerMove(200, 12).frequency, 12500);
    EXPECT_EQ(ms.ch[0].RxFreq, 12500);
    // Dragged past the edges, the tuning stops at the first and last bins.
    d.PointerMove(-40, 12);
    EXPECT_EQ(ms.ch[0].RxFreq, 0);
    d.PointerMove(kW + 600, 12);
    EXPECT_EQ(ms.ch[0].RxFreq, (1023 * 256000 + 2048) >> 12);  // 3996 Hz
    d.PointerMove(200, 12);
    d.PointerUp(PointerButton::Left);
    EXPECT_EQ(d.PointerMove(300, 12).kind, Kind::None);
    EXPECT_EQ(ms.ch[0].RxFreq, 12500);
    // The right button does not tune.
    EXPECT_EQ(d.PointerDown(300, 10, PointerButton::Right).kind, Kind::None);

    // Arrows move by a third of the width, within 0 .. bins - width.
    struct Step {
        int x, scroll;
    };
    for (Step s : {Step{kW - 5, 160}, Step{kW - 5, 320}, Step{kW - 5, 480}, Step{kW - 5, 544}, Step{3, 384},
                   Step{14, 224}, Step{0, 64}, Step{0, 0}}) {
        WaterfallAction a = d.PointerDown(s.x, kScaleY, PointerButton::Left);
        EXPECT_EQ(a.kind, Kind::Scrolled);
        EXPECT_TRUE(a.redraw_all);
        d.PointerMove(s.x + 40, kScaleY);  // a scrolled gesture does not drag
        d.PointerUp(PointerButton::Left);
        EXPECT_EQ(d.ScrollBins(), s.scroll) << s.x;
    }
    DragScale(d, 5000);
    EXPECT_EQ(d.ScrollBins(), 1024 - kW);
    // Resizing and zooming out keep the view inside the line.
    d.Resize(700, kH);
    EXPECT_EQ(d.ScrollBins(), 1024 - 700);
    d.SetZoom(0, true);
    EXPECT_EQ(d.ScrollBins(), 0);
}

// Marks 6 pixels apart: a tap between them activates the lower-numbered channel.
TEST(WaterfallPointer, MarksHitTheLowerNumberedChannel) {
    test::MarkStation ms;
    WaterfallDisplay d(&ms.st, nullptr);
    d.SetZoom(0, true);
    d.Resize(kW, kH);
    ms.Add(0, FrequencyAt(d, 300));  // active: not a mark
    ms.Add(3, FrequencyAt(d, 100));
    ms.Add(1, FrequencyAt(d, 106));
    ASSERT_EQ(d.FrequencyX(ms.ch[1].RxFreq), 106);
    struct Case {
        int x;
        PointerButton button;
        Kind kind;
        int channel;
    };
    const Case cases[] = {
        {103, PointerButton::Left, Kind::Activate, 1},  // 3 from each
        {101, PointerButton::Left, Kind::Activate, 1},  // nearer channel 3, both within 6
        {99, PointerButton::Left, Kind::Activate, 3},
        {94, PointerButton::Left, Kind::Activate, 3},
        {93, PointerButton::Left, Kind::None, -1},
        {113, PointerButton::Right, Kind::None, -1},
        {112, PointerButton::Right, Kind::MarkMenu, 1},
        {300, PointerButton::Left, Kind::None, -1},  // the active channel's own mark
    };
    for (const Case& c : cases) {
        WaterfallAction a = d.PointerDown(c.x, kScaleY, c.button);
        d.PointerUp(c.button);
        EXPECT_EQ(a.kind, c.kind) << c.x;
        EXPECT_EQ(a.channel, c.channel) << c.x;
        if (c.kind == Kind::MarkMenu) {
            EXPECT_EQ(a.x, c.x);
            std::vector<MenuItem> menu = WaterfallMarkMenu(a.channel);
            ASSERT_EQ(menu.size(), 2u);
            EXPECT_EQ(menu[0].text, "Activate");
            EXPECT_EQ(menu[0].command, 17011);
            EXPECT_EQ(menu[1].text, "Close");
            EXPECT_EQ(menu[1].command, 17021);
        }
    }
    // An activating tap does not drag the scale afterwards.
    d.PointerDown(103, kScaleY, PointerButton::Left);
    EXPECT_EQ(d.PointerMove(50, kScaleY).kind, Kind::None);
    d.PointerUp(PointerButton::Left);
    EXPECT_EQ(d.ScrollBins(), 0);
    EXPECT_EQ(ms.st.Active, 0);  // activation is the main window's command
}

TEST(WaterfallScale, BandBracketOnlyWhenWiderThan12Pixels) {
    struct Case {
        const char* what;
        int bandwidth_hz;
        int red_lines;
    };
    // At "&Normal" zoom a pixel is 7.8125 Hz: 12 pixels are about 94 Hz.
    const Case cases[] = {
        {"no bandwidth", 0, 0},        {"80 Hz, 10 pixels", 80, 0}, {"93 Hz, 12 pixels", 93, 0},
        {"110 Hz, 14 pixels", 110, 3}, {"500 Hz", 500, 3},
    };
    for (const Case& c : cases) {
        test::MarkStation ms;
        ms.Add(0, 1500 * 16)->Bandwidth = c.bandwidth_hz * 16;
        WaterfallDisplay d(&ms.st, nullptr);
        d.SetZoom(0, true);
        d.Resize(kW, kH);
        std::vector<ScaleOp> ops = d.DrawScale();
        EXPECT_EQ(Count(ops, ScaleOp::Kind::Line, kWaterfallRed), c.red_lines) << c.what;
    }
}

TEST(WaterfallScale, MarksAndTriangles) {
    test::MarkStation ms;
    Channel* active = ms.Add(2, 1000 * 16);
    ms.Add(0, 1500 * 16);
    ms.Add(7, 2000 * 16);
    WaterfallDisplay d(&ms.st, nullptr);
    d.SetZoom(0, true);
    d.Resize(kW, kH);
    std::vector<ScaleOp> ops = d.DrawScale();
    std::vector<std::string> digits;
    for (const ScaleOp& op : ops)
        if (op.kind == ScaleOp::Kind::Text && op.centred) {
            digits.push_back(op.text);
            EXPECT_EQ(op.colour, kWaterfallBlack);
            EXPECT_EQ(op.background, kWaterfallWhite);
        }
    EXPECT_EQ(digits, (std::vector<std::string>{"0", "7"}));
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Triangle, kWaterfallWhite), 1);  // the active channel
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Triangle, kWaterfallRed), 0);
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Triangle, kWaterfallBlack), 2);  // the scroll arrows
    active->TxLock = 1;
    active->TxFreq = 1200 * 16;
    ops = d.DrawScale();
    for (const ScaleOp& op : ops)
        if (op.kind == ScaleOp::Kind::Triangle && op.colour == kWaterfallRed) {
            EXPECT_EQ(op.x0, d.FrequencyX(1200 * 16));
            EXPECT_EQ(op.y0, kH - 14);
            EXPECT_EQ(op.y1, kH - 9);
        }
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Triangle, kWaterfallRed), 1);

    // Without an active channel: the scale only, and no tuning.
    ms.st.Active = -1;
    ops = d.DrawScale();
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Triangle, kWaterfallWhite), 0);
    for (const ScaleOp& op : ops) EXPECT_FALSE(op.kind == ScaleOp::Kind::Text && op.centred);
    EXPECT_EQ(d.PointerDown(100, 10, PointerButton::Left).kind, Kind::None);
    EXPECT_EQ(d.PointerDown(d.FrequencyX(1500 * 16), kScaleY, PointerButton::Right).kind, Kind::None);
}

// The labels count from 0 Hz in steps of the label step, wherever the view starts.
TEST(WaterfallScale, LabelsCountFromZeroWhateverTheScroll) {
    struct Case {
        int zoom, scroll, step_hz, first_hz;
    };
    for (Case c : {Case{0, 0, 500, 0}, Case{1, 300, 200, 1200}, Case{2, 777, 100, 1600}, Case{3, 2000, 50, 2000}}) {
        WaterfallDisplay d(nullptr, nullptr);
        d.SetZoom(c.zoom, true);
        d.Resize(kW, kH);
        DragScale(d, c.scroll);
        ASSERT_EQ(d.ScrollBins(), c.scroll);
        std::vector<int> labels;
        for (const ScaleOp& op : d.DrawScale())
            if (op.kind == ScaleOp::Kind::Text) {
                labels.push_back(std::stoi(op.text));
                // A label's x comes from its frequency in hertz: hz * pixels per Hz (Q16).
                const int64_t x =
                    ((int64_t(labels.back()) * kWaterfallZooms[c.zoom].px_per_hz_q16 + 0x8000) >> 16) - c.scroll;
                EXPECT_EQ(op.x0, x) << op.text;
                EXPECT_GE(op.x0, 0);
                EXPECT_LT(op.x0, kW);
                EXPECT_EQ(op.y0, kH - 9);
            }
        ASSERT_GE(labels.size(), 2u) << c.zoom;
        EXPECT_EQ(labels[0], c.first_hz) << c.zoom;
        for (size_t i = 1; i < labels.size(); ++i) EXPECT_EQ(labels[i] - labels[i - 1], c.step_hz);
    }
}

class CountingListener : public WaterfallListener {
  public:
    void LineAdded(bool redraw_scale) override {
        ++lines;
        redraws += redraw_scale;
    }
    int lines = 0, redraws = 0;
};

// The marks are looked at every 11 lines and redrawn only when a channel drifted.
TEST(WaterfallScale, DriftedMarksAreRedrawnEvery11Lines) {
    test::MarkStation ms;
    ms.Add(0, 24000);
    ms.Add(4, 16000);
    WaterfallDisplay d(&ms.st, nullptr);
    CountingListener l;
    d.SetListener(&l);
    d.Resize(kW, kH);
    d.DrawScale();
    std::vector<int16_t> x(1024 * 24, 0);
    d.AddSamples(x.data(), 2048 + 1024 * 20);  // 21 lines
    EXPECT_EQ(l.lines, 21);
    EXPECT_EQ(l.redraws, 0);
    ms.ch[4].RxFreq += 3;  // AFC moved channel 4
    d.AddSamples(x.data(), 1024);
    EXPECT_EQ(l.redraws, 1);  // line 22 is the 11th since the last look
    d.AddSamples(x.data(), 1024 * 11);
    EXPECT_EQ(l.redraws, 2);  // still differs from what was drawn
    d.DrawScale();
    d.AddSamples(x.data(), 1024 * 11);
    EXPECT_EQ(l.redraws, 2);
}

// Through the station: the receive dispatch feeds the display, a real modem's
// bandwidth brackets the active channel, and the strip draws into a picture.
TEST(WaterfallStation, FedByTheReceiveDispatch) {
    HeadlessStation hs;
    WaterfallDisplay d(hs.station(), nullptr);
    hs.station()->Consumers.push_back(&d);
    d.Resize(kW, kH);
    Channel* ch = hs.Active();
    ch->RxFreq = ch->TxFreq = 1000 * 16;
    hs.SetMode(ch, ModeOlivia);
    ASSERT_GT(ch->Bandwidth, 0);
    hs.Receive(test::Tone(1000, 8000, 16000), {}, false);
    EXPECT_GE(d.LinesComputed(), 5u);
    EXPECT_EQ(test::BrightestBin(d), 256);

    std::vector<ScaleOp> ops = d.DrawScale();
    EXPECT_EQ(Count(ops, ScaleOp::Kind::Line, kWaterfallRed), 3);
    std::vector<uint32_t> strip(size_t(kW) * kWaterfallScaleRows, 0x123456);
    RasterScaleOps(ops, strip.data(), kW, kWaterfallScaleRows, kH - kWaterfallScaleRows);
    auto at = [&](int x, int y) { return strip[size_t(y - (kH - kWaterfallScaleRows)) * kW + size_t(x)]; };
    const int x = d.FrequencyX(ch->RxFreq);
    const int u = d.FrequencyX(ch->RxFreq - ch->Bandwidth / 2);
    EXPECT_EQ(at(x, kH - 14), kWaterfallWhite);  // the apex of the channel's triangle
    EXPECT_EQ(at(x, kH - 9), kWaterfallWhite);   // its base
    EXPECT_EQ(at(u, kH - 2), kWaterfallRed);     // the band's lower edge
    EXPECT_EQ(at(5, kH - 1), kWaterfallWhite);   // the left arrow box
    EXPECT_EQ(at(8, kH - 7), kWaterfallBlack);   // its triangle
    EXPECT_EQ(at(kW / 2 + 3, kH - 12), kWaterfallBlack);
    for (uint32_t v : strip) ASSERT_NE(v, 0x123456u);  // every pixel of the strip is drawn
}

}  // namespace
}  // namespace mt
