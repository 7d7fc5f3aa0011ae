// FELDHELL: lead-in and lead-out dots, the widths of characters on the air, the
// half-buffer steps, the font's coverage, and the receive level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/modes.h"
#include "modems/cw/bare_channel.h"
#include "modems/feldhell/feld_font.h"
#include "modems/feldhell/feldhell.h"
#include "support/signal_tools.h"

namespace mt::test {
namespace {

// Samples until the pixel clock (2^24 per pixel, 513802 per sample) has run
// through `pixels` pixels.
size_t SamplesFor(long pixels) {
    const long long num = (long long)pixels << 24;
    return size_t((num + kFeldPixelStep - 1) / kFeldPixelStep);
}

int Width(int c) {
    std::vector<int32_t> cell(size_t(FeldFontCellWidth()) * kFeldRows);
    return FeldFontRender(c, cell.data());
}

TEST(FeldhellTransmit, ThreeDotsLeadInAndOutAroundTheText) {
    struct Case {
        const char16_t* text;
        long columns;  // of the text itself
    } cases[] = {
        {u"", 0},
        {u"A", 7},                                  // 98 pixels, 0.4 s
        {u"\n", Width(' ')},                        // a line feed is a space
        {u"HI", Width('H') + Width('I')},
    };
    const long dots = 2 * kFeldLeadDots * Width('.');
    for (const auto& c : cases) {
        BareChannel b(ModeFeldhell, FeldhellNew);
        const auto& s = b.Transmit(c.text);
        EXPECT_EQ(s.size(), SamplesFor((dots + c.columns) * kFeldRows)) << Narrow(c.text);
        EXPECT_EQ(Narrow(b.RxText()), Narrow(c.text) == "\n" ? "\r\n" : Narrow(c.text));
    }
    EXPECT_EQ(Width('A'), 7);
    // A 7-column character lasts 98 pixels: 0.4 s at 245 pixels/s.
    EXPECT_NEAR(double(SamplesFor(98)) / 8000.0, 0.4, 0.001);
}

TEST(FeldhellTransmit, IdlesWithDotsAndStepsByHalfABuffer) {
    BareChannel b(ModeFeldhell, FeldhellNew);
    b.ch.StopRequested = 0;
    b.ch.TxStart(&b.ch);
    size_t total = 0;
    for (int i = 0; i < 40; ++i) {
        auto s = b.Steps(1);
        // Steps end on a pixel boundary once half a buffer (1000 samples) is reached.
        EXPECT_LE(s.size(), size_t(1000 + 33));
        total += s.size();
    }
    EXPECT_GT(total, size_t(8000));  // the idle dots keep coming
    EXPECT_EQ(b.RxText(), u"");
}

TEST(FeldhellTransmit, InkIsANearlyFullScaleCarrierBackgroundIsSilence) {
    BareChannel b(ModeFeldhell, FeldhellNew);
    const auto& s = b.Transmit(u"|");  // one inked column pair, rows 2..10
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GE(peak, 32000);
    EXPECT_LE(peak, 32767 * 255 / 256 + 1);
    // The two blank rows at the bottom of the first dot column are silent.
    const size_t px = SamplesFor(1);
    for (size_t i = 0; i < px; ++i) EXPECT_LT(std::abs(int(s[i])), 200) << i;
}

TEST(FeldhellFont, CoversPrintableAsciiAndLatin1Letters) {
    std::vector<int> chars;
    for (int c = 32; c < 127; ++c) chars.push_back(c);
    for (int c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) chars.push_back(c);
    std::vector<int32_t> cell(size_t(FeldFontCellWidth()) * kFeldRows);
    for (int c : chars) {
        EXPECT_TRUE(FeldFontHas(c)) << c;
        const int w = FeldFontRender(c, cell.data());
        EXPECT_GE(w, 2) << c;
        EXPECT_LE(w, FeldFontCellWidth()) << c;
        int ink = 0;
        for (int i = 0; i < w * kFeldRows; ++i) {
            EXPECT_TRUE(cell[size_t(i)] == 0 || cell[size_t(i)] == 255);
            ink += cell[size_t(i)] != 0;
        }
        EXPECT_EQ(ink == 0, c == ' ') << c;
        // The last column of every character is its blank spacing.
        for (int r = 0; r < kFeldRows; ++r) EXPECT_EQ(cell[size_t((w - 1) * kFeldRows + r)], 0) << c;
    }
    // Rows run from the bottom: the underscore sits low, the apostrophe high.
    FeldFontRender('_', cell.data());
    EXPECT_EQ(cell[3], 255);
    EXPECT_EQ(cell[12], 0);
    FeldFontRender('\'', cell.data());
    EXPECT_EQ(cell[10], 255);
    EXPECT_EQ(cell[3], 0);
    // A character the font lacks is drawn as a box, not dropped.
    EXPECT_FALSE(FeldFontHas(0x3A9));
    EXPECT_GT(FeldFontRender(0x3A9, cell.data()), 0);
}

TEST(FeldhellReceive, FollowsTheSignalLevelAndDeliversNothing) {
    BareChannel b(ModeFeldhell, FeldhellNew);
    b.ch.Bandwidth = 1234;
    std::vector<int16_t> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(10000 * std::sin(2 * M_PI * 1500 * double(i) / 8000));
    b.Receive(tone);
    // Mixed down and filtered, a tone of amplitude A has magnitude A/2.
    EXPECT_NEAR(FeldhellRxLevel(&b.ch), 5000, 250);
    b.Receive(std::vector<int16_t>(16000, 0));
    // Two seconds of silence: 1050 points of x 0.999333.
    EXPECT_NEAR(FeldhellRxLevel(&b.ch), 5000 * std::pow(0.999333, 1050), 150);
    EXPECT_EQ(b.RxText(), u"");
}

TEST(FeldhellConstruct, LeavesBandwidthAlone) {
    Channel ch;
    ch.Bandwidth = 1234;
    FeldhellNew(&ch);
    ASSERT_NE(ch.Modem, nullptr);
    EXPECT_EQ(ch.Bandwidth, 1234);
    ch.Destroy(&ch);
    EXPECT_EQ(ch.Modem, nullptr);
    EXPECT_EQ(ch.TxStep, nullptr);
}

}  // namespace
}  // namespace mt::test
