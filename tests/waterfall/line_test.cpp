// Sample intake, colours, the picture history and the stored settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backends/memory_settings.h"
#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_fixture.h"
#include "waterfall/waterfall_menu.h"

namespace mt {
namespace {

using test::BrightestBin;
using test::Tone;

// Feeds synthetic samples to a WaterfallDisplay without a window and reads back the palette
// indexes it computed. Samples slide through a buffer; each time a hop completes a window of N
// samples, one line is computed and, where there is a picture, stored in a ring as high as the
// picture. A tone thus proves itself by the bin it lights, and clipped input by the dotted
// pattern. The palette, the colour scale, the stored settings and the menu checks are tested apart
// from that path.
bool Dotted(const uint8_t* line, int bins) {
    // The last palette entry must stand at bins 0, 3, 6 and so on, and nowhere else: one dot too
    // many fails as surely as one missing.
    for (int k = 0; k < bins; ++k)
        if ((line[k] == kWaterfallPaletteSize - 1) != (k % 3 == 0)) return false;
    return true;
}

// Pins both ends of each of the six ramps. Rising ramps start at 8 and reach 248, while falling
// ones start at the full 248 and stop at 8, so entries 62 and 63 are equal, as are 124 and 125.
TEST(WaterfallPalette, RampJoints) {
    struct Case {
        int index, r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {31, 0, 0, 248},  {32, 0, 8, 248},  {62, 0, 248, 248},
        {63, 0, 248, 248},  {93, 0, 248, 8},  {94, 8, 248, 0},  {124, 248, 248, 0},
        {125, 248, 248, 0}, {155, 248, 8, 0}, {156, 248, 0, 8}, {186, 248, 0, 248},
    };
    // Red is in the low byte and blue in the third: entry 31, pure blue, is 248 << 16.
    for (const Case& c : cases)
        EXPECT_EQ(kWaterfallPalette.v[c.index], uint32_t(c.r | c.g << 8 | c.b << 16)) << c.index;
}

TEST(WaterfallColour, ScaleAndAvcFloor) {
    // The AVC level jumps up to 9/8 of the strongest level and decays by 1/16 per line.
    int32_t level = 0;
    // Levels are decibels with 16 fraction bits. 40 dB raises the kept level to 40 * 9 / 8 = 45,
    // and the threshold of 10 leaves a range of 35.
    EXPECT_EQ(WaterfallAvcRange(&level, 40 << 16, 10), 35);  // 45 dB - 10 dB
    EXPECT_EQ(level, 45 << 16);
    WaterfallAvcRange(&level, 0, 10);
    // 45 << 12 is a sixteenth of 45 << 16: silence lets the level fall slowly instead of dropping
    // it at once.
    EXPECT_EQ(level, (45 << 16) - (45 << 12));
    // A level less than 4 dB above the threshold still spans 4 dB.
    level = 0;
    // 12 * 9 / 8 = 13.5 dB is only 1.5 dB over the threshold, so the minimum of 4 applies.
    EXPECT_EQ(WaterfallAvcRange(&level, 12 << 16, 12), 4);  // 13.5 dB over a 12 dB threshold
    level = 0;
    EXPECT_EQ(WaterfallAvcRange(&level, 0, 10), 4);  // silence: below the threshold

    struct Case {
        const char* what;
        int32_t level;
        int threshold, range, index;
    };
    const Case cases[] = {
        {"below the threshold is black", 5 << 16, 10, 20, 0},
        {"at the threshold", 10 << 16, 10, 20, 0},
        {"half way up the range", 20 << 16, 10, 20, 94},
        {"2 dB up a 4 dB floor", 14 << 16, 12, 4, 94},
        {"top of the range", 30 << 16, 10, 20, 186},
        {"above the range stays at the top", 90 << 16, 10, 20, 186},
        {"range 0 draws as 1 dB", (10 << 16) + 0x8000, 10, 0, 94},
    };
    // The three half-way cases, 10 of 20 dB, 2 of 4 and 0.5 of 1 (0x8000), must all give 94. Below
    // and above the range the index is held at 0 and 186, so it stays inside the palette.
    for (const Case& c : cases) EXPECT_EQ(WaterfallColour(c.level, c.threshold, c.range), c.index) << c.what;
}

// At every zoom a 1000 Hz tone is brightest in bin N/8, and a tap on that pixel
// tunes the active channel to 1000 Hz.
TEST(WaterfallLine, ToneLandsInItsBinAtEveryZoom) {
    for (int zoom = 0; zoom < kWaterfallZoomCount; ++zoom) {
        test::MarkStation ms;
        ms.Add(0, 24000);
        WaterfallDisplay d(&ms.st, nullptr);
        d.SetZoom(zoom, true);
        ASSERT_EQ(d.Size(), kWaterfallZooms[zoom].n);
        // 14 rows of the height are not picture, which leaves four lines here. As wide as the
        // bins, the display shows one bin per pixel without scrolling.
        d.Resize(d.Bins(), 14 + 4);
        // Exactly one window of samples, so exactly one line results.
        std::vector<int16_t> x = Tone(1000, 8000, d.Size());
        d.AddSamples(x.data(), int(x.size()));
        ASSERT_EQ(d.LinesComputed(), 1u) << zoom;
        // Bins are 8000 / N Hz apart, so 1000 Hz falls in bin N / 8: 128 for N 1024 and 1024 for N
        // 8192.
        EXPECT_EQ(BrightestBin(d), d.Size() / 8) << zoom;
        WaterfallAction a = d.PointerDown(d.Size() / 8, 0, PointerButton::Left);
        EXPECT_EQ(a.kind, WaterfallAction::Kind::Tuned);
        // Channel frequencies are in sixteenths of a hertz.
        EXPECT_EQ(ms.ch[0].RxFreq, 1000 * 16) << zoom;
    }
}

TEST(WaterfallLine, ClippedInputDrawsTheDottedLine) {
    WaterfallDisplay d(nullptr, nullptr);  // zoom x2: N 2048, hop 1024
    d.Resize(1024, 14 + 10);
    std::vector<int16_t> x(2048, 0);
    d.AddSamples(x.data(), int(x.size()));
    EXPECT_FALSE(Dotted(d.HistoryLine(0), d.Bins()));
    // Both signs count as clipped, and so does -32768, whose positive counterpart does not fit in
    // 16 bits.
    for (int16_t v : {int16_t(32767), int16_t(-32767), int16_t(-32768)}) {
        std::vector<int16_t> y(1024, 0);
        // One clipped sample anywhere in the new hop is enough.
        y[500] = v;
        d.AddSamples(y.data(), int(y.size()));
        EXPECT_TRUE(Dotted(d.HistoryLine(0), d.Bins())) << v;
    }
    // The peak stays one below 32767. The 2048 samples fill a whole window, so the newest line no
    // longer reaches back to the clipped ones.
    std::vector<int16_t> loud = Tone(700, 32766, 2048);  // loud but not clipped
    d.AddSamples(loud.data(), int(loud.size()));
    EXPECT_FALSE(Dotted(d.HistoryLine(0), d.Bins()));
}

// "&Half" at "&Normal" zoom: windows of 1024 samples start 2048 apart, so the
// 1024 samples after each window never reach the picture.
TEST(WaterfallLine, HalfSpeedSkipsTheSamplesBetweenWindows) {
    WaterfallDisplay d(nullptr, nullptr);
    d.SetZoom(0, true);
    d.SetSpeed(0);
    // The hop is twice the window here, so every second block of 1024 samples is passed over.
    ASSERT_EQ(d.Hop(), 2048);
    d.Resize(512, 14 + 10);
    std::vector<int16_t> x;
    for (int block = 0; block < 8; ++block) {
        // Used blocks carry a tone; skipped ones are clipped and would draw the dots.
        std::vector<int16_t> b = block % 2 ? std::vector<int16_t>(1024, 32767) : Tone(1000, 8000, 1024);
        x.insert(x.end(), b.begin(), b.end());
    }
    // Fed in odd pieces, as sound buffers arrive.
    for (size_t i = 0; i < x.size(); i += 700) d.AddSamples(&x[i], int(std::min<size_t>(700, x.size() - i)));
    // 8 * 1024 samples at a hop of 2048 give four lines.
    ASSERT_EQ(d.LinesComputed(), 4u);
    for (int age = 0; age < 4; ++age) {
        EXPECT_FALSE(Dotted(d.HistoryLine(age), d.Bins())) << age;
        EXPECT_EQ(BrightestBin(d, age), 128) << age;
    }
}

TEST(WaterfallLine, NoPictureComputesNoLinesButSamplesFlow) {
    WaterfallDisplay d(nullptr, nullptr);
    // Enough for three lines at N 2048 and hop 1024, had there been a picture to draw them in.
    std::vector<int16_t> x = Tone(1000, 8000, 4096);
    d.AddSamples(x.data(), int(x.size()));
    EXPECT_EQ(d.LinesComputed(), 0u);
    d.Resize(300, 14 + 3);
    // The buffer kept sliding: the next hop of samples completes a window.
    d.AddSamples(x.data(), 1024);
    // 1024 samples are only half a window, so a line now proves that the buffer kept the samples
    // that came before the resize.
    EXPECT_EQ(d.LinesComputed(), 1u);
}

// Resizing keeps the newest lines, oldest first; a zoom change empties the picture.
TEST(WaterfallLine, ResizeKeepsTheNewestLinesInOrder) {
    WaterfallDisplay d(nullptr, nullptr);  // N 2048
    // Windows do not overlap at this hop, so each line holds the tone of one add_line call only.
    d.SetSpeed(0);                         // hop 2048: one window per line
    d.Resize(1024, 14 + 5);
    auto add_line = [&](int j) {
        std::vector<int16_t> x = Tone(100 + 50 * j, 8000, 2048);  // brightest bin 25.6 j + 25.6
        d.AddSamples(x.data(), int(x.size()));
    };
    // Rounded to the nearest bin: j = 1 is 150 Hz, 150 * 2048 / 8000 = 38.4, bin 38.
    auto bin_of = [](int j) { return int(std::lround((100 + 50 * j) * 2048 / 8000.0)); };
    auto rows = [&] {
        std::vector<int> r;
        std::vector<uint8_t> px(size_t(d.Width()));
        for (int row = 0; row < d.PictureRows(); ++row) {
            d.PictureRow(row, px.data());
            // An all-black row would give bin 0 as its maximum, so it is reported as -1 to tell it
            // from a real line.
            const bool black = std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; });
            r.push_back(black ? -1 : int(std::max_element(px.begin(), px.end()) - px.begin()));
        }
        return r;
    };
    for (int j = 0; j < 6; ++j) add_line(j);  // the ring of 5 wraps
    EXPECT_EQ(rows(), (std::vector<int>{bin_of(1), bin_of(2), bin_of(3), bin_of(4), bin_of(5)}));
    d.Resize(1024, 14 + 3);
    EXPECT_EQ(rows(), (std::vector<int>{bin_of(3), bin_of(4), bin_of(5)}));
    d.Resize(1024, 14 + 6);
    EXPECT_EQ(rows(), (std::vector<int>{-1, -1, -1, bin_of(3), bin_of(4), bin_of(5)}));
    add_line(6);
    EXPECT_EQ(rows(), (std::vector<int>{-1, -1, bin_of(3), bin_of(4), bin_of(5), bin_of(6)}));
    EXPECT_TRUE(d.SetZoom(2, true));
    // Old lines were computed with another bin width and would stand at wrong frequencies, so none
    // may survive the zoom change.
    EXPECT_EQ(rows(), std::vector<int>(6, -1));
    EXPECT_FALSE(d.SetZoom(2, true));  // the same size: nothing to do
    // Zooms outside the table are refused, above and below.
    EXPECT_FALSE(d.SetZoom(4, true));
    EXPECT_FALSE(d.SetZoom(-1, true));
}

TEST(WaterfallLine, AvcOffUsesTheStoredRangeAndZeroIsSafe) {
    for (int range : {75, 0}) {
        WaterfallDisplay d(nullptr, nullptr);
        d.SetAvc(false);
        d.SetRange(range);
        d.Resize(1024, 14 + 2);
        std::vector<int16_t> x = Tone(1000, 8000, 2048);
        d.AddSamples(x.data(), int(x.size()));
        const uint8_t* line = d.HistoryLine(0);
        // Bin 900 is about 3516 Hz.
        EXPECT_EQ(line[900], 0) << range;  // far from the tone: below the threshold
        if (range == 0) {
            // 1000 Hz is bin 256 at N 2048. Range 0 must not divide by zero: it draws as 1 dB,
            // which puts a strong tone at the last palette entry.
            EXPECT_EQ(line[256], 186);  // a sharp threshold: the tone at the top
        } else {
            EXPECT_EQ(BrightestBin(d), 256);
            // With the wide range the same tone stays inside the ramp, which shows that the stored
            // range is used and not an automatic one.
            EXPECT_GT(line[256], 100);
            EXPECT_LT(line[256], 186);
        }
    }
}

TEST(WaterfallSettings, StoredValuesAndFallbacks) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint32_t>> stored;
        WaterfallSettings want;
    };
    const Case cases[] = {
        {"nothing stored", {}, {1, 1, 10, 75, 1}},
        {"some values", {{"Threshold", 30}, {"AVC", 0}}, {1, 1, 30, 75, 0}},
        {"all values",
         {{"Magnification", 3}, {"Speed", 0}, {"Threshold", 0}, {"Range", 0}, {"AVC", 1}},
         {3, 0, 0, 0, 1}},
        {"out of range",
         {{"Magnification", 4}, {"Speed", 0xFFFFFFFF}, {"Threshold", 81}, {"Range", 200}, {"AVC", 2}},
         {1, 1, 10, 75, 1}},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        for (auto& [name, value] : c.stored) store.SetDword("Waterfall", name, value);
        // The constructor reads the store. Each value is judged by itself: a missing or
        // out-of-range one takes its default, while a stored 0 is valid and kept.
        WaterfallDisplay d(nullptr, &store);
        const WaterfallSettings& s = d.settings();
        EXPECT_EQ(s.Magnification, c.want.Magnification) << c.what;
        EXPECT_EQ(s.Speed, c.want.Speed) << c.what;
        EXPECT_EQ(s.Threshold, c.want.Threshold) << c.what;
        EXPECT_EQ(s.Range, c.want.Range) << c.what;
        EXPECT_EQ(s.AVC, c.want.AVC) << c.what;
        // The transform size must follow the accepted magnification, not the stored number.
        EXPECT_EQ(d.Size(), kWaterfallZooms[s.Magnification].n) << c.what;
    }
    // What the commands change is saved and comes back at the next start.
    MemorySettingsStore store;
    {
        WaterfallDisplay d(nullptr, &store);
        d.SetZoom(3, true);
        d.SetSpeed(3);
        d.SetThreshold(25);
        d.SetRange(40);
        d.SetAvc(false);
        d.Save(&store);
    }
    // Counted after the display is gone: five changes make one save, and destruction adds no
    // other.
    EXPECT_EQ(store.SaveCount(), 1);
    WaterfallDisplay again(nullptr, &store);
    EXPECT_EQ(again.Size(), 8192);
    // The hop at speed 1 is 1024; a third of it, cut to a whole number, is 341.
    EXPECT_EQ(again.Hop(), 341);
    EXPECT_EQ(again.settings().Threshold, 25);
    EXPECT_EQ(again.settings().Range, 40);
    EXPECT_EQ(again.settings().AVC, 0);
}

TEST(WaterfallMenu, ChecksFollowTheSettings) {
    struct Case {
        int zoom, speed, avc;
        int zoom_checked;
    };
    // The third case has zoom 3, which the menu does not offer. Its 0 matches none of the
    // commands, so all three zoom items must be unchecked.
    for (Case c : {Case{0, 3, 1, CommandId(Command::WaterfallZoom)},
                   Case{2, 0, 0, CommandId(Command::WaterfallZoom, 2)}, Case{3, 1, 1, 0}}) {
        WaterfallSettings s;
        s.Magnification = c.zoom;
        s.Speed = c.speed;
        s.AVC = c.avc;
        MenuItem w = WaterfallMenu(s);
        ASSERT_EQ(w.text, "&Waterfall");
        for (int cmd = CommandId(Command::WaterfallZoom); cmd <= CommandId(Command::WaterfallZoom, 2); ++cmd) {
            const MenuItem* m = FindMenuCommand(w.items, cmd);
            ASSERT_TRUE(m);
            EXPECT_TRUE(m->radio);
            EXPECT_EQ(m->checked, cmd == c.zoom_checked) << cmd;
        }
        EXPECT_FALSE(FindMenuCommand(w.items, CommandId(Command::WaterfallZoom, 3)));
        // Speed commands follow one another in the order of the setting, so base + speed is the
        // checked one.
        for (int cmd = CommandId(Command::WaterfallSpeed); cmd <= CommandId(Command::WaterfallSpeed, 3); ++cmd)
            EXPECT_EQ(FindMenuCommand(w.items, cmd)->checked, cmd == CommandId(Command::WaterfallSpeed) + c.speed)
                << cmd;
        EXPECT_EQ(FindMenuCommand(w.items, CommandId(Command::WaterfallAvc))->checked, c.avc == 1);
        // Refreshing an existing submenu moves the checks.
        s.Speed = (c.speed + 1) % 4;
        // With the speed moved on by one, 3 wrapping to 0, and the AVC flipped, the update has to
        // clear old checks as well as set new ones.
        s.AVC = !c.avc;
        WaterfallUpdateMenu(s, w);
        EXPECT_TRUE(FindMenuCommand(w.items, CommandId(Command::WaterfallSpeed) + s.Speed)->checked);
        EXPECT_FALSE(FindMenuCommand(w.items, CommandId(Command::WaterfallSpeed) + c.speed)->checked);
        EXPECT_EQ(FindMenuCommand(w.items, CommandId(Command::WaterfallAvc))->checked, s.AVC == 1);
    }
}

}  // namespace
}  // namespace mt
