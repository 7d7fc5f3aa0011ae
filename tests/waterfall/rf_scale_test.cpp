// The scale in RF kilohertz while the rig reports its dial: labels at round RF
// frequencies placed at their audio frequency, by sideband, thinned so they never
// overlap; back to audio hertz when the dial is no longer known.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "waterfall/scale_raster.h"
#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_fixture.h"

namespace mt {
namespace {

// Gives a display a station whose aids hold a rig dial, asks it for the scale's drawing operations
// and checks the text and place of the labels without painting anything. The last test paints one
// operation into a small pixel buffer. The picture is kept narrow, so that labels have to be
// thinned out to fit.
constexpr int kW = 480, kH = 100;

struct Label {
    int x;
    std::string text;
};

std::vector<Label> Labels(WaterfallDisplay& d) {
    std::vector<Label> out;
    // Centred texts are left out, so only the labels that start at their x remain.
    for (const ScaleOp& op : d.DrawScale())
        if (op.kind == ScaleOp::Kind::Text && !op.centred) out.push_back({op.x0, op.text});
    // Sorted by place, so the checks do not depend on the order in which the operations are
    // issued.
    std::sort(out.begin(), out.end(), [](const Label& a, const Label& b) { return a.x < b.x; });
    return out;
}

TEST(WaterfallRfScale, LabelsCountInRfBySideband) {
    struct Case {
        const char* what;
        int zoom;
        int64_t dial;
        Sideband sb;
        std::string first, second;  // the two leftmost labels
        int first_audio_hz;         // where the first stands
    } cases[] = {
        {"USB, x2", 1, 14070000, Sideband::Upper, "14070.0", "14070.2", 0},
        {"USB, dial off the grid", 1, 14070150, Sideband::Upper, "14070.2", "14070.4", 50},
        {"LSB runs downwards", 1, 7040000, Sideband::Lower, "7040.0", "7039.8", 0},
        {"x8: two decimals, every other step", 3, 10136000, Sideband::Upper, "10136.00", "10136.10", 0},
        {"normal", 0, 50313000, Sideband::Upper, "50313.0", "50313.5", 0},
    };
    for (const Case& c : cases) {
        test::MarkStation ms;
        Aids aids;
        // The station only points at the aids, which are declared before the display and so
        // outlive it.
        ms.st.aids = &aids;
        aids.Dial = {true, c.dial, c.sb, "USB"};
        WaterfallDisplay d(&ms.st, nullptr);
        d.SetZoom(c.zoom, true);
        d.Resize(kW, kH);
        const auto labels = Labels(d);
        ASSERT_GE(labels.size(), 3u) << c.what;
        EXPECT_EQ(labels[0].text, c.first) << c.what;
        EXPECT_EQ(labels[1].text, c.second) << c.what;
        // With the dial at 14070150 Hz the first round label, 14070.2 kHz, stands at 50 Hz audio,
        // passed on as 50 * 16 = 800. On the lower sideband RF falls as audio rises: 200 Hz under
        // a 7040.0 dial reads 7039.8.
        EXPECT_EQ(labels[0].x, d.FrequencyX(int64_t(c.first_audio_hz) * 16)) << c.what;
        // Each label must start no earlier than where the text before it ends.
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].x - labels[i - 1].x, int(labels[i - 1].text.size()) * kScaleGlyphAdvance)
                << c.what << ": labels overlap";
    }
}

TEST(WaterfallRfScale, UnknownDialShowsAudioHertz) {
    test::MarkStation ms;
    Aids aids;
    ms.st.aids = &aids;
    // The dial still holds a frequency, but its flag says unknown, so the number must be ignored.
    aids.Dial = {false, 14070000, Sideband::Upper, "USB"};
    WaterfallDisplay d(&ms.st, nullptr);
    d.SetZoom(1, true);
    d.Resize(kW, kH);
    const auto labels = Labels(d);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "0");
    EXPECT_EQ(labels[1].text, "200");
}

TEST(WaterfallRfScale, RasterDrawsTheDecimalPoint) {
    ScaleOp op;
    op.kind = ScaleOp::Kind::Text;
    op.colour = 0xFFFFFF;
    op.text = ".";
    // A black buffer, so the white pixels counted below come from the point alone.
    std::vector<uint32_t> px(size_t(8 * 10), 0);
    RasterScaleOps({op}, px.data(), 8, 10, 0);
    int lit = 0;
    for (uint32_t p : px) lit += p == 0xFFFFFF;
    EXPECT_EQ(lit, 4);
}

}  // namespace
}  // namespace mt
