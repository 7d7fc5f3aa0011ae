// FELDHELL: lead-in and lead-out dots, the widths of characters on the air, the
// half-buffer steps, the font's coverage, and the receive level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/modes.h"
#include "dsp/fir.h"
#include "modems/feldhell/feld_font.h"
#include "modems/feldhell/feldhell.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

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
        {u"A", 7},            // 98 pixels, 0.4 s
        {u"\n", Width(' ')},  // a line feed is a space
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
    b.ch.StartTransmit();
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

TEST(FeldhellTransmit, ShapingMatchesTheFilterBitForBit) {
    // The transmitter runs the shaping filter on its piecewise-constant input; the
    // straightforward filter on the same input must give the same outputs.
    BareChannel b(ModeFeldhell, FeldhellNew);
    auto* m = b.Modem<FeldModem>();
    ASSERT_NE(m, nullptr);
    FirFilter* ref = fir_create_lowpass(65, 1, 0.0153125);
    ASSERT_NE(ref, nullptr);
    uint32_t rng = 12345;
    auto next = [&rng] { return rng = rng * 1664525u + 1013904223u; };
    for (int run = 0; run < 20000; ++run) {
        const int len = (next() >> 8) % 4 == 0 ? 1 + int((next() >> 8) % 70) : 32 + int((next() >> 8) % 2);
        const int r = int((next() >> 8) % 4);
        const int32_t v = r == 0 ? 0 : r == 1 ? 255 : int32_t((next() >> 8) % 256);
        for (int i = 0; i < len; ++i) {
            int32_t want = 0;
            fir_run_real(ref, v, &want);
            ASSERT_EQ(FeldShape(m, v), want) << run << " " << i;
        }
    }
    fir_free(ref);
}

TEST(FeldhellFont, CoversPrintableAsciiAndLatin1Letters) {
    std::vector<int> chars;
    for (int c = 32; c < 127; ++c) chars.push_back(c);
    for (int c = 0xC0; c <= 0xFF; ++c) chars.push_back(c);
    for (int c : {0xAA, 0xB5, 0xBA}) chars.push_back(c);  // the Latin-1 letters below 0xC0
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
    EXPECT_NEAR(b.Modem<FeldModem>()->RxLevel(), 5000, 250);
    b.Receive(std::vector<int16_t>(16000, 0));
    // Two seconds of silence: 1050 points of x 0.999333.
    EXPECT_NEAR(b.Modem<FeldModem>()->RxLevel(), 5000 * std::pow(0.999333, 1050), 150);
    EXPECT_EQ(b.RxText(), u"");
}

TEST(FeldhellReceive, LevelMatchesTheFilterRunOnEverySample) {
    // The receive side takes the low-pass sum only at its level points; the
    // straightforward filter run on every sample must give the same level.
    BareChannel b(ModeFeldhell, FeldhellNew);
    b.ch.RxFreq = 1000 * 16;
    BareChannel tx(ModeFeldhell, FeldhellNew);
    tx.ch.TxFreq = 1010 * 16;  // a little off, so the baseband turns
    auto s = tx.Transmit(u"CQ DE DL1ABC");
    FirFilter* ref = fir_create_lowpass(65, 1, 0.01);
    ASSERT_NE(ref, nullptr);
    uint32_t phase = 0, clock = 0;
    int64_t level = 0;
    const uint32_t step = uint32_t(b.ch.RxFreq) * kPhasePerSixteenthHz;
    for (size_t from = 0; from < s.size(); from += 2000) {
        const int n = int(std::min<size_t>(2000, s.size() - from));
        b.ch.ReceiveBlock(s.data() + from, n);
        for (int k = 0; k < n; ++k) {
            int32_t mix[2], f[2];
            mix_down(s[from + size_t(k)], phase, mix);
            phase += step;
            fir_run_complex(ref, mix[0] >> 15, mix[1] >> 15, f);
            clock += kFeldRxClockStep;
            if (clock < (1u << 24)) continue;
            clock &= 0xFFFFFF;
            const int32_t i = f[0] >> 15, q = f[1] >> 15;
            const int64_t mag = int64_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q))) << 16;
            level = mag > level ? mag : (level * 65492) >> 16;
        }
        ASSERT_EQ(b.Modem<FeldModem>()->rx_level, level) << from;
    }
    EXPECT_GT(level, 0);
    fir_free(ref);
}

TEST(FeldhellConstruct, LeavesBandwidthAlone) {
    ModemSet modems;
    modems.make[ModeFeldhell] = FeldhellNew;
    Channel* ch = ChannelNew(nullptr, &modems);
    ASSERT_NE(ch, nullptr);
    ch->Bandwidth = 1234;
    ch->Mode = ModeFeldhell;
    ChannelSetMode(ch);
    ASSERT_NE(dynamic_cast<FeldModem*>(ch->modem.get()), nullptr);
    EXPECT_EQ(ch->Bandwidth, 1234);
    ch->DropModem();
    EXPECT_EQ(ch->modem, nullptr);
    EXPECT_FALSE(ch->HasModem());
    ChannelFree(ch);
}

}  // namespace
}  // namespace mt::test

#include "modems/cw/peer_tools.h"
#include "support/station_fixture.h"

namespace mt::test {
namespace {

// Reads the pixels back from the air: the carrier's RMS over each pixel, centred
// one pixel late (the shaping filter's delay of 32 samples), against half the peak.
std::vector<int> ReadPixels(const std::vector<int16_t>& s, long first_pixel, long count) {
    std::vector<double> rms;
    double peak = 0;
    for (long p = first_pixel; p < first_pixel + count; ++p) {
        const long centre = long((double(p) + 0.5) * (double(1 << 24) / kFeldPixelStep)) + 32;
        double e = 0;
        for (long i = centre - 12; i < centre + 12; ++i) {
            const double v = (i >= 0 && i < long(s.size())) ? s[size_t(i)] : 0;
            e += v * v;
        }
        rms.push_back(std::sqrt(e / 24));
        peak = std::max(peak, rms.back());
    }
    std::vector<int> px;
    for (double r : rms) px.push_back(r > peak / 2 ? 255 : 0);
    return px;
}

TEST(FeldhellStation, TheAirSignalPaintsTheFontsGlyphs) {
    const std::u16string text = u"CQ DE DL1ABC 73";
    StationFixture f;
    f.SetMode(f.Active(), ModeFeldhell);
    const auto s = f.Transmit(text);
    std::vector<int> want;
    std::vector<int32_t> cell(size_t(FeldFontCellWidth()) * kFeldRows);
    long columns = 0;
    for (char16_t c : text) {
        const int w = FeldFontRender(c, cell.data());
        want.insert(want.end(), cell.begin(), cell.begin() + w * kFeldRows);
        columns += w;
    }
    const long lead = kFeldLeadDots * Width('.') * kFeldRows;
    EXPECT_EQ(s.size(), SamplesFor(2 * lead + columns * kFeldRows));
    const auto got = ReadPixels(s, lead, columns * kFeldRows);
    ASSERT_EQ(got.size(), want.size());
    size_t wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
    EXPECT_EQ(wrong, 0u);
    // The receive side follows the level of the same signal and delivers nothing.
    StationFixture g;
    g.SetMode(g.Active(), ModeFeldhell);
    EXPECT_EQ(g.Receive(s), u"");
    const auto* m = dynamic_cast<const FeldModem*>(g.Active()->modem.get());
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->RxLevel(), 0);  // decaying through the trailing silence
}

}  // namespace
}  // namespace mt::test
