// A tap on the waterfall lands on the signal of the active channel's mode: band
// noise around an over at a fractional frequency, a tap one spectrum line off at
// every zoom, and the over then copies with the squelch at 50 and AFC on as if
// tuned exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/mfsk/mfsk.h"
#include "modems/psk/psk.h"
#include "modems/throb/throb.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"
#include "waterfall/waterfall_snap.h"
#include "waterfall_fixture.h"

namespace mt {
namespace {

using test::ModemKind;

constexpr int kW = 600, kH = 114;

struct SnapCase {
    ModemKind kind;
    int signal;     // 1/16 Hz: where the station sends
    int tolerance;  // 1/16 Hz: how close the tap must land
    const char* text;
};

const SnapCase kCases[] = {
    {{"BPSK31", ModePsk, PskNew, SubBpsk31}, 24053, 16, "CQ CQ DE W1AW W1AW PSE K the quick brown fox"},
    {{"QPSK31", ModePsk, PskNew, SubQpsk31}, 19771, 16, "CQ CQ DE W1AW W1AW PSE K the quick brown fox"},
    {{"THROB 2", ModeThrob, ThrobNew, SubThrob2}, 27411, 12, "CQ CQ DE W1AW W1AW PSE K"},
    {{"THROBX 1", ModeThrobx, ThrobNew, SubThrob1}, 21337, 10, "CQ CQ DE W1AW PSE K"},
    {{"MFSK16", ModeMfsk16, MfskNew, 0}, 30123, 32, "CQ CQ DE W1AW W1AW PSE K the quick brown fox"},
};

// Where a tap one spectrum line beside the signal (side -1 or +1) tunes a channel
// of the case's mode, the display having seen the recording up to `at` samples.
int TapOneLineOff(const std::vector<int16_t>& rec, size_t at, const SnapCase& c, int zoom, int side, bool snap) {
    test::MarkStation ms;
    Channel* ch = ms.Add(0, 0);
    ch->Mode = c.kind.mode;
    ch->Submode = c.kind.submode;
    WaterfallDisplay d(&ms.st, nullptr);
    d.SetZoom(zoom, true);
    d.SetSnap(snap);
    d.Resize(kW, kH);
    d.AddSamples(rec.data(), int(at));
    // The bin of the signal, then one line beside it; scrolled so that it is on screen.
    const int k = kWaterfallZooms[zoom].tune_k;
    const int bin = int((int64_t(c.signal) * 4096 + k / 2) / k) + side;
    // The right arrow until the bin is in view.
    while (d.ScrollBins() + kW - kWaterfallArrowWidth <= bin) {
        d.Tap(kW - 2, kH - 3, PointerButton::Left);
        d.Release(PointerButton::Left);
    }
    d.Tap(bin - d.ScrollBins(), 10, PointerButton::Left);
    d.Release(PointerButton::Left);
    return ch->RxFreq;
}

TEST(WaterfallSnap, ATapOneLineOffLandsOnTheSignalAtEveryZoom) {
    for (const SnapCase& c : kCases) {
        const std::vector<int16_t> over = test::SendOver(c.kind, test::U16(c.text), c.signal);
        const std::vector<int16_t> rec = test::OverInNoise(over, 2, 2, 6, 11);
        const size_t at = rec.size() * 3 / 4;  // in the over
        for (int zoom = 0; zoom < kWaterfallZoomCount; ++zoom)
            for (int side : {-1, 1}) {
                const int got = TapOneLineOff(rec, at, c, zoom, side, true);
                EXPECT_LE(std::abs(got - c.signal), c.tolerance)
                    << c.kind.name << " zoom " << zoom << " side " << side << ": " << got / 16.0 << " Hz";
            }
    }
}

// A drag tunes to the bins it passes; where it ends it lands on the signal.
TEST(WaterfallSnap, TheEndOfADragLandsOnTheSignal) {
    const SnapCase& c = kCases[0];
    const std::vector<int16_t> rec =
        test::OverInNoise(test::SendOver(c.kind, test::U16(c.text), c.signal), 2, 2, 6, 11);
    test::MarkStation ms;
    Channel* ch = ms.Add(0, 0);
    ch->Mode = c.kind.mode;
    ch->Submode = c.kind.submode;
    WaterfallDisplay d(&ms.st, nullptr);
    d.SetZoom(0, true);
    d.Resize(kW, kH);
    d.AddSamples(rec.data(), int(rec.size() * 3 / 4));
    const int k = kWaterfallZooms[0].tune_k;
    const int bin = int((int64_t(c.signal) * 4096 + k / 2) / k) + 1;  // one line above the signal
    d.Tap(bin + 40, 10, PointerButton::Left);
    EXPECT_EQ(d.Drag(bin, 12).frequency, int((int64_t(bin) * k + 2048) >> 12));  // the bin itself while dragging
    const WaterfallAction a = d.Release(PointerButton::Left);
    EXPECT_EQ(a.kind, WaterfallAction::Kind::Tuned);
    EXPECT_LE(std::abs(ch->RxFreq - c.signal), c.tolerance) << ch->RxFreq / 16.0 << " Hz";
    EXPECT_EQ(ch->TxFreq, ch->RxFreq);
}

TEST(WaterfallSnap, NoSignalOrSnapOffTunesToTheTap) {
    const SnapCase& c = kCases[0];
    const std::vector<int16_t> noise = test::NoiseAlone(8, 6, 5);
    const std::vector<int16_t> over = test::SendOver(c.kind, test::U16(c.text), c.signal);
    const std::vector<int16_t> rec = test::OverInNoise(over, 2, 2, 6, 11);
    for (int zoom = 0; zoom < 3; ++zoom) {
        const int k = kWaterfallZooms[zoom].tune_k;
        const int bin = int((int64_t(c.signal) * 4096 + k / 2) / k) + 1;
        const int tap = int((int64_t(bin) * k + 2048) >> 12);
        EXPECT_EQ(TapOneLineOff(noise, noise.size(), c, zoom, 1, true), tap) << "noise alone, zoom " << zoom;
        EXPECT_EQ(TapOneLineOff(rec, rec.size() * 3 / 4, c, zoom, 1, false), tap) << "snap off, zoom " << zoom;
    }
}

// Where the tap landed the over copies, squelch at 50 and AFC on, as it does with
// the channel tuned exactly.
TEST(WaterfallSnap, TheOverCopiesWhereTheTapLandedAsIfTunedExactly) {
    for (const SnapCase& c : kCases) {
        const std::vector<int16_t> over = test::SendOver(c.kind, test::U16(c.text), c.signal);
        const std::vector<int16_t> rec = test::OverInNoise(over, 2, 2, 6, 12);
        // The station calls once, is tapped, and the over is heard from the tap on.
        const std::vector<int16_t> call = test::OverInNoise(over, 2, 0, 6, 13);
        const int landed = TapOneLineOff(call, call.size(), c, 0, 1, true);
        test::RxSettings rx;
        rx.squelch = 1;
        rx.afc = 1;
        // (THROB and THROBX print noise around the over: the over's own text is compared.)
        rx.freq = c.signal;
        const std::string exact = test::Narrow(test::Hear(c.kind, rec, rx));
        rx.freq = landed;
        const std::string got = test::Narrow(test::Hear(c.kind, rec, rx));
        ASSERT_NE(exact.find(c.text), std::string::npos) << c.kind.name << " tuned exactly: " << exact;
        EXPECT_NE(got.find(c.text), std::string::npos) << c.kind.name << " at " << landed / 16.0 << " Hz: " << got;
    }
}

}  // namespace
}  // namespace mt
