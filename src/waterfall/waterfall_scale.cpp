// The scale strip under the picture and the pointer: tuning, channel marks and
// scrolling.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/station.h"
#include "waterfall/waterfall_display.h"

namespace mt {

namespace {

// The shared base of the builders below: each fills its corners and colour through here and then
// overwrites the kind, so a field added to every op belongs in this one.
ScaleOp Box(int x0, int y0, int x1, int y1, uint32_t colour) {
    ScaleOp op;
    op.kind = ScaleOp::Kind::Box;
    op.x0 = x0, op.y0 = y0, op.x1 = x1, op.y1 = y1;
    op.colour = colour;
    return op;
}

ScaleOp Line(int x0, int y0, int x1, int y1, uint32_t colour) {
    ScaleOp op = Box(x0, y0, x1, y1, colour);
    op.kind = ScaleOp::Kind::Line;
    return op;
}

ScaleOp Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t colour) {
    ScaleOp op = Box(x0, y0, x1, y1, colour);
    op.kind = ScaleOp::Kind::Triangle;
    op.x2 = x2, op.y2 = y2;
    return op;
}

ScaleOp Text(int x, int y, std::string text, uint32_t colour, uint32_t background, bool centred) {
    ScaleOp op = Box(x, y, x, y, colour);
    op.kind = ScaleOp::Kind::Text;
    op.background = background;
    op.centred = centred;
    op.text = std::move(text);
    return op;
}

// A channel mark's triangle: apex on the strip's top edge, base on the label row.
ScaleOp Pointer(int x, int top, int label_row, uint32_t colour) {
    return Triangle(x, top, x - 5, label_row, x + 5, label_row, colour);
}

constexpr int kMarkReach = 6;  // a tap this close to a mark hits it

}  // namespace

// Rounds to the nearest pixel by adding half of 65536 before the shift. At zoom 1 the factor is
// 16777 >> 4 = 1048, so 24000 (1500 Hz) gives 25184768 >> 16 = 384, less the scroll. The result
// may lie outside the window on either side; callers deal with that.
int WaterfallDisplay::FrequencyX(int64_t sixteenths) const {
    const int64_t per16 = kWaterfallZooms[settings_.Magnification].px_per_hz_q16 >> 4;
    return int(((sixteenths * per16 + 0x8000) >> 16) - scroll_);
}

int WaterfallDisplay::HzX(int hz) const {
    const int64_t per_hz = kWaterfallZooms[settings_.Magnification].px_per_hz_q16;
    return int(((int64_t(hz) * per_hz + 0x8000) >> 16) - scroll_);
}

// Builds the strip back to front, so the order of the pushes decides what stays visible: scale,
// other channels' marks, the active channel's band and pointers, and last the arrows, which cover
// whatever runs under them.
std::vector<ScaleOp> WaterfallDisplay::DrawScale() {
    std::vector<ScaleOp> ops;
    const int W = width_, H = height_;
    const int top = H - kWaterfallScaleRows, label_row = H - 9;
    const WaterfallZoom& zoom = kWaterfallZooms[settings_.Magnification];

    ops.push_back(Box(kWaterfallArrowWidth, top, W - kWaterfallArrowWidth, H, kWaterfallBlack));
    // Ticks and labels count from 0 Hz, over the bins the window shows.
    const int end_x = std::min(W, Bins() - scroll_);
    // HzX already subtracts the scroll, so the loop walks up from 0 Hz through negative positions
    // and draws nothing until the window's left edge is reached.
    for (int hz = 0; HzX(hz) < end_x; hz += zoom.tick_hz)
        if (HzX(hz) >= 0) ops.push_back(Line(HzX(hz), top, HzX(hz), top + 2, kWaterfallWhite));
    for (int hz = 0; HzX(hz) < end_x; hz += zoom.label_hz) {
        const int x = HzX(hz);
        if (x < 0) continue;
        ops.push_back(Line(x, top, x, label_row, kWaterfallWhite));
        ops.push_back(Text(x, label_row, std::to_string(hz), kWaterfallWhite, kWaterfallBlack, false));
    }

    // The marks need an active channel: without one the strip shows only the scale.
    const Channel* active = station_ ? station_->ActiveChannel() : nullptr;
    if (active) {
        for (int i = 0; i < kMaxChannels; ++i) {
            const Channel* ch = station_->Channels[i];
            // The active channel gets pointers instead of a numbered box; MarkAt skips it too, so
            // the marks drawn here and those that can be hit stay the same set.
            if (!ch || i == station_->Active) continue;
            const int x = FrequencyX(ch->RxFreq);
            ops.push_back(Box(x - 5, label_row, x + 6, H, kWaterfallWhite));
            ops.push_back(Line(x, top, x, label_row, kWaterfallWhite));
            ops.push_back(Text(x, label_row, std::to_string(i), kWaterfallBlack, kWaterfallWhite, true));
        }
        if (active->Bandwidth != 0) {
            const int u = FrequencyX(int64_t(active->RxFreq) - active->Bandwidth / 2);
            const int o = FrequencyX(int64_t(active->RxFreq) + active->Bandwidth / 2);
            // Example at zoom 1 without scroll, around 1500 Hz: a bandwidth of 1600 (100 Hz) gives
            // u = 371 and o = 397 and is drawn; 500 gives 380 and 388 and is not.
            if (u + 12 < o) {  // a narrower band would hide under the mark
                ops.push_back(Line(u, top, u, H, kWaterfallRed));
                ops.push_back(Line(o, top, o, H, kWaterfallRed));
                ops.push_back(Line(u, label_row, o, label_row, kWaterfallRed));
            }
        }
        // The locked transmit pointer goes first, so the white receive pointer stays on top where
        // the two overlap.
        if (active->TxLock) ops.push_back(Pointer(FrequencyX(active->TxFreq), top, label_row, kWaterfallRed));
        ops.push_back(Pointer(FrequencyX(active->RxFreq), top, label_row, kWaterfallWhite));
    }

    ops.push_back(Box(0, top, kWaterfallArrowWidth, H, kWaterfallWhite));
    ops.push_back(Triangle(3, top + 7, 9, top + 1, 9, top + 13, kWaterfallBlack));
    ops.push_back(Box(W - kWaterfallArrowWidth, top, W, H, kWaterfallWhite));
    ops.push_back(Triangle(W - 4, top + 7, W - 10, top + 1, W - 10, top + 13, kWaterfallBlack));

    // Records the receive frequency of every existing channel, the active one included, even when
    // no channel is active and no marks were drawn. The entry of an empty slot keeps its former
    // value.
    if (station_)
        for (int i = 0; i < kMaxChannels; ++i)
            if (const Channel* ch = station_->Channels[i]) drawn_freq_[i] = ch->RxFreq;
    return ops;
}

// Returns the channel whose mark lies within kMarkReach pixels on either side of x, or -1. Where
// marks overlap, the lowest channel number wins, not the nearest mark. Without an active channel
// no marks are drawn, so none can be hit.
int WaterfallDisplay::MarkAt(int x) const {
    if (!station_ || !station_->ActiveChannel()) return -1;
    for (int i = 0; i < kMaxChannels; ++i) {
        const Channel* ch = station_->Channels[i];
        if (!ch || i == station_->Active) continue;
        if (std::abs(FrequencyX(ch->RxFreq) - x) <= kMarkReach) return i;
    }
    return -1;
}

// Moves the active channel to the bin at x; with no active channel it returns an untouched action.
// Example at zoom 1: bin 384 gives (384 * 256000 + 2048) >> 12 = 24000, which is 1500 Hz.
WaterfallAction WaterfallDisplay::TuneAt(int x) {
    WaterfallAction a;
    Channel* ch = station_ ? station_->ActiveChannel() : nullptr;
    if (!ch) return a;
    // The bin under the pointer, in 1/16 Hz. A drag past either edge of the
    // spectrum (the pointer stays captured) or a tap on the black beyond its
    // last bin tunes to the nearest bin, never below 0 Hz or above 4000 Hz.
    const int bin = std::clamp(scroll_ + x, 0, Bins() - 1);
    const int64_t f = (int64_t(bin) * kWaterfallZooms[settings_.Magnification].tune_k + 2048) >> 12;
    ch->RxFreq = int(f);
    // Transmit follows receive unless it is locked; a locked one stays put and shows as the red
    // pointer.
    if (!ch->TxLock) ch->TxFreq = ch->RxFreq;
    a.kind = WaterfallAction::Kind::Tuned;
    a.channel = station_->Active;
    a.frequency = ch->RxFreq;
    a.redraw_scale = true;
    return a;
}

// Chooses the gesture that later moves continue. Only the left button sets held_, so a press of
// another button does not by itself start tuning or dragging.
WaterfallAction WaterfallDisplay::PointerDown(int x, int y, PointerButton button) {
    WaterfallAction a;
    const int W = width_;
    last_x_ = x;
    last_y_ = y;
    gesture_ = y >= height_ - kWaterfallScaleRows ? Gesture::Scale : Gesture::Tune;
    const bool left = button == PointerButton::Left;
    if (left) held_ = true;

    if (gesture_ == Gesture::Tune) {
        if (left) a = TuneAt(x);
    } else if (!left || (x > kWaterfallArrowWidth && x < W - kWaterfallArrowWidth)) {
        const int i = MarkAt(x);
        if (i >= 0) {
            a.channel = i;
            if (left) {
                a.kind = WaterfallAction::Kind::Activate;
                // Dropping the hold keeps pointer movement after the activation from dragging the
                // scale.
                held_ = false;
            } else {
                a.kind = WaterfallAction::Kind::MarkMenu;
                a.x = x;
                a.y = y;
            }
        }
    } else {
        // An arrow: a third of the window sideways.
        scroll_ += x <= kWaterfallArrowWidth ? -(W / 3) : W / 3;
        ClampScroll();
        // PointerMove acts on neither this gesture nor None, so one press on an arrow scrolls one
        // step, however the pointer moves before release.
        gesture_ = Gesture::Scrolled;
        a.kind = WaterfallAction::Kind::Scrolled;
        a.redraw_all = true;
    }
    // Set last because TuneAt replaces the whole action; set earlier, the flag would be lost on a
    // tuning press.
    a.focus_active = true;
    return a;
}

WaterfallAction WaterfallDisplay::PointerMove(int x, int y) {
    WaterfallAction a;
    if (held_ && gesture_ == Gesture::Scale) {
        // The scale follows the pen.
        scroll_ += last_x_ - x;
        ClampScroll();
        a.kind = WaterfallAction::Kind::Scrolled;
        a.redraw_all = true;
    } else if (held_ && gesture_ == Gesture::Tune) {
        a = TuneAt(x);
    }
    last_x_ = x;
    last_y_ = y;
    return a;
}

// Only releasing the left button ends a gesture; releasing another one leaves a left drag running.
WaterfallAction WaterfallDisplay::PointerUp(PointerButton button) {
    if (button == PointerButton::Left) {
        held_ = false;
        gesture_ = Gesture::None;
    }
    return {};
}

}  // namespace mt
