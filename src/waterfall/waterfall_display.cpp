// Sample intake, the line computation and the picture history.
#include "waterfall/waterfall_display.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "dsp/fft.h"
#include "dsp/fixed.h"
#include "engine/station.h"
#include "waterfall/waterfall_snap.h"

namespace mt {

// MarksDrifted runs to kMaxChannels over drawn_freq_, which has kWaterfallChannels entries.
static_assert(kWaterfallChannels == kMaxChannels);

// Example: a strongest level of 40 dB gives h = 45 dB, and with a threshold of 10 dB the range is
// 35. If the next line has strongest 0, the level falls by a sixteenth to about 42.2 dB and the
// range to 32. The caller keeps avc_level between lines.
int WaterfallAvcRange(int32_t* avc_level, int32_t strongest, int threshold_db) {
    const int32_t h = (strongest >> 3) * 9;
    int32_t level = *avc_level;
    level = level < h ? h : level - (level >> 4) + (h >> 4);
    *avc_level = level;
    return std::max((level - threshold_db * 65536 + 0x8000) >> 16, 4);
}

// g is the position on the scale in Q16: a level of 30 dB over threshold 10 and range 40 gives
// 32768, half the palette. Levels under the threshold end at entry 0, and the top of the range is
// held at the last entry.
int WaterfallColour(int32_t level, int threshold_db, int range_db) {
    const int64_t g = (int64_t(level) - int64_t(threshold_db) * 65536) / std::max(range_db, 1);  // towards zero
    const int64_t v = kWaterfallPaletteSize * g + 0x8000;
    if (v < 0) return 0;
    return int(std::min<int64_t>(v >> 16, kWaterfallPaletteSize - 1));
}

// The sample and transform buffers are sized for the largest window, so a zoom changes only n_ and
// the history. INT_MIN in drawn_freq_ matches no real frequency, so marks count as drifted until a
// frequency is recorded for them.
WaterfallDisplay::WaterfallDisplay(Station* station, const SettingsStore* store)
    : station_(station), settings_(WaterfallLoadSettings(store)), samples_(kWaterfallMaxSize, 0),
      recent_(kSnapSamples, 0), work_(kWaterfallMaxSize, 0), level_(kWaterfallMaxSize / 2, 0) {
    std::fill(std::begin(drawn_freq_), std::end(drawn_freq_), INT_MIN);
    n_ = kWaterfallZooms[settings_.Magnification].n;
}

WaterfallDisplay::~WaterfallDisplay() = default;

int WaterfallDisplay::Hop() const { return kWaterfallSpeeds[settings_.Speed].hop; }

void WaterfallDisplay::SetSpeed(int index) {
    if (index >= 0 && index < kWaterfallSpeedCount) settings_.Speed = index;
}
void WaterfallDisplay::SetThreshold(int db) { settings_.Threshold = std::clamp(db, 0, 80); }
void WaterfallDisplay::SetRange(int db) { settings_.Range = std::clamp(db, 0, 80); }
void WaterfallDisplay::SetAvc(bool on) { settings_.AVC = on ? 1 : 0; }

// False does not always mean nothing happened: without apply the size and the history change and
// the result is still false.
bool WaterfallDisplay::SetZoom(int index, bool apply) {
    if (index < 0 || index >= kWaterfallZoomCount) return false;
    if (kWaterfallZooms[index].n == n_) return false;
    n_ = kWaterfallZooms[index].n;
    settings_.Magnification = index;
    // The stored lines have the old width: the picture starts empty. The view
    // stays inside the new line.
    AllocateHistory(lines_, false);
    ClampScroll();
    // With apply the window restarts on new samples; without, samples already
    // held beyond the smaller window are dropped too.
    if (apply || fill_ >= n_) {
        // AddSamples copies n_ - fill_ samples and needs that to be positive, so fill_ must never
        // stay at or above the new size.
        fill_ = 0;
        skip_ = 0;
    }
    return apply;
}

// Sets lines_, line_bins_ and write_ together with the buffer, so they always describe it. A
// failed allocation leaves no history and lines_ = 0. New lines are zeroed, which shows as palette
// entry 0.
void WaterfallDisplay::AllocateHistory(int lines, bool keep) {
    const int bins = n_ / 2;
    std::unique_ptr<uint8_t[]> fresh;
    if (lines > 0) fresh.reset(new (std::nothrow) uint8_t[size_t(lines) * size_t(bins)]());
    if (!fresh) lines = 0;
    int kept = 0;
    if (keep && fresh && history_ && line_bins_ == bins) {
        // The newest lines, oldest first, as many as fit; writing continues after them.
        kept = std::min(lines, lines_);
        // HistoryLine still reads the old ring here; the members may change only after this loop.
        for (int i = 0; i < kept; ++i) {
            const uint8_t* line = HistoryLine(kept - 1 - i);
            std::memcpy(&fresh[size_t(i) * size_t(bins)], line, size_t(bins));
        }
    }
    history_ = std::move(fresh);
    lines_ = lines;
    line_bins_ = bins;
    write_ = lines > 0 ? kept % lines : 0;
}

bool WaterfallDisplay::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const int lines = std::max(height_ - kWaterfallScaleRows, 0);
    // A change of width alone keeps the buffer. After a failed allocation lines_ is 0, so the next
    // call tries again.
    if (lines != lines_ || line_bins_ != n_ / 2 || (lines > 0 && !history_)) AllocateHistory(lines, true);
    ClampScroll();
    return lines == 0 || history_ != nullptr;
}

// With n_ = 2048 and a width of 560 the scroll ends at 1024 - 560 = 464; a window wider than the
// line allows only 0.
void WaterfallDisplay::ClampScroll() { scroll_ = std::clamp(scroll_, 0, std::max(n_ / 2 - width_, 0)); }

const uint8_t* WaterfallDisplay::HistoryLine(int age) const {
    if (!history_ || age < 0 || age >= lines_) return nullptr;
    // The remainder can be negative: with write_ = 0 and age 0 it is -1, which becomes the last
    // line of the ring.
    const int line = ((write_ - 1 - age) % lines_ + lines_) % lines_;
    return &history_[size_t(line) * size_t(line_bins_)];
}

void WaterfallDisplay::PictureRow(int row, uint8_t* out) const {
    const uint8_t* line = HistoryLine(lines_ - 1 - row);
    for (int x = 0; x < width_; ++x) {
        const int bin = scroll_ + x;
        out[x] = line && bin < line_bins_ ? line[bin] : 0;
    }
}

// The ring for snapping takes the whole block first, including samples the line computation skips,
// so it stays gapless at any speed. The loop then fills windows; one block may finish several
// lines or none, and skip_ and fill_ carry the rest to the next call.
void WaterfallDisplay::AddSamples(const int16_t* samples, int count) {
    if (!samples) return;
    for (int j = 0; j < count; ++j) {
        recent_[size_t(recent_pos_)] = samples[j];
        recent_pos_ = (recent_pos_ + 1) % kSnapSamples;
    }
    int i = 0;
    while (i < count) {
        if (skip_ > 0) {
            const int k = std::min(skip_, count - i);
            skip_ -= k;
            i += k;
            continue;
        }
        const int k = std::min(n_ - fill_, count - i);
        std::memcpy(&samples_[size_t(fill_)], samples + i, size_t(k) * sizeof(int16_t));
        fill_ += k;
        i += k;
        if (fill_ < n_) break;
        if (history_) {
            ComputeLine();
            AfterLine();
        }
        const int hop = Hop();
        if (hop >= n_) {
            // The samples between this window and the next are not used.
            fill_ = 0;
            skip_ = hop - n_;
        } else {
            // Overlapping windows: with N = 2048 and a hop of 512 the last 1536 samples move to
            // the front and 512 new ones complete the next line. Source and target overlap, hence
            // memmove.
            std::memmove(samples_.data(), samples_.data() + hop, size_t(n_ - hop) * sizeof(int16_t));
            fill_ = n_ - hop;
        }
    }
}

// Needs a full window in samples_ and an existing history_; AddSamples checks both. It works on a
// copy because the overlap part of samples_ is used again.
void WaterfallDisplay::ComputeLine() {
    const int n = n_, bins = n / 2;
    bool clipped = false;
    for (int t = 0; t < n; ++t) {
        const int16_t v = samples_[size_t(t)];
        if (v >= 32767 || v <= -32767) clipped = true;
        work_[size_t(t)] = v;
    }
    window_hamming(work_.data(), n);
    fft_real(work_.data(), n);

    // Power per bin (at most 2 * 32768^2 = 2^31, so it fits 32 bits) and its level.
    const int x0 = work_[0];
    level_[0] = db10_q16(uint32_t(x0 * x0));
    int32_t strongest = 0;
    // Bin 0 has no imaginary part and is handled above; it also stays out of strongest, so a
    // constant offset in the input does not drive the AVC.
    for (int k = 1; k < bins; ++k) {
        const int re = work_[size_t(k)], im = work_[size_t(n - k)];
        // Each square fits an int, but their sum can reach 2^31, so the addition is done unsigned.
        const uint32_t p = uint32_t(re * re) + uint32_t(im * im);
        level_[size_t(k)] = db10_q16(p);
        strongest = std::max(strongest, level_[size_t(k)]);
    }

    // The colour scale: from Threshold upwards over range dB. Without AVC a range
    // of 0 dB has no width: it is drawn as 1 dB, a sharp threshold.
    const int range =
        settings_.AVC ? WaterfallAvcRange(&avc_level_, strongest, settings_.Threshold) : std::max(settings_.Range, 1);
    uint8_t* line = &history_[size_t(write_) * size_t(line_bins_)];
    for (int k = 0; k < bins; ++k) line[k] = uint8_t(WaterfallColour(level_[size_t(k)], settings_.Threshold, range));
    // A clipped input draws a dotted bright line across the picture.
    if (clipped)
        for (int k = 0; k < bins; k += 3) line[k] = kWaterfallPaletteSize - 1;
    write_ = (write_ + 1) % lines_;
    ++line_count_;
}

// recent_pos_ is the oldest sample of the full ring, so the windows run in time order without
// overlap. Their powers are added in 64 bits; bin 0 stays 0.
std::vector<uint64_t> WaterfallDisplay::RecentPower() const {
    std::vector<uint64_t> power(kSnapTransform / 2, 0);
    std::vector<int16_t> x(kSnapTransform);
    for (int w = 0; w < kSnapSamples / kSnapTransform; ++w) {
        for (int t = 0; t < kSnapTransform; ++t)
            x[size_t(t)] = recent_[size_t((recent_pos_ + w * kSnapTransform + t) % kSnapSamples)];
        window_hamming(x.data(), kSnapTransform);
        fft_real(x.data(), kSnapTransform);
        for (int k = 1; k < kSnapTransform / 2; ++k) {
            const int64_t re = x[size_t(k)], im = x[size_t(kSnapTransform - k)];
            power[size_t(k)] += uint64_t(re * re + im * im);
        }
    }
    return power;
}

// Anything but a tuning of the channel that is still active passes through unchanged. Otherwise
// the channel itself is retuned, and the returned frequency is brought into line with it.
WaterfallAction WaterfallDisplay::Snapped(WaterfallAction a) {
    Channel* ch = station_ ? station_->ActiveChannel() : nullptr;
    if (a.kind != WaterfallAction::Kind::Tuned || !settings_.Snap || !ch || a.channel != station_->Active) return a;
    ch->RxFreq = WaterfallSnap(RecentPower(), kSnapTransform,
                               WaterfallSignalShape(ch->Mode, ch->Submode, ch->Bandwidth), ch->RxFreq);
    if (!ch->TxLock) ch->TxFreq = ch->RxFreq;
    a.frequency = ch->RxFreq;
    return a;
}

WaterfallAction WaterfallDisplay::Tap(int x, int y, PointerButton button) {
    // A drag left over from before must not be snapped again by the Release that follows this tap.
    drag_ = {};
    return Snapped(PointerDown(x, y, button));
}

WaterfallAction WaterfallDisplay::Drag(int x, int y) {
    const WaterfallAction a = PointerMove(x, y);
    if (a.kind == WaterfallAction::Kind::Tuned) drag_ = a;
    return a;
}

WaterfallAction WaterfallDisplay::Release(PointerButton button) {
    WaterfallAction a = PointerUp(button);
    // The end of a drag lands on the signal as a tap does.
    if (button == PointerButton::Left && drag_.kind == WaterfallAction::Kind::Tuned) {
        // Without a Tuned move since the last Tap, drag_ is empty and the result of PointerUp
        // stands.
        a = Snapped(drag_);
        drag_ = {};
    }
    return a;
}

bool WaterfallDisplay::MarksDrifted() const {
    if (!station_) return false;
    for (int i = 0; i < kMaxChannels; ++i)
        if (const Channel* ch = station_->Channels[i]; ch && ch->RxFreq != drawn_freq_[i]) return true;
    return false;
}

void WaterfallDisplay::AfterLine() {
    bool redraw_scale = false;
    if (++line_counter_ > 10) {
        line_counter_ = 0;
        redraw_scale = MarksDrifted();
    }
    // Called from within AddSamples, once the line is stored and write_ has moved on, so the
    // listener can read it as HistoryLine(0).
    if (listener_) listener_->LineAdded(redraw_scale);
}

}  // namespace mt
