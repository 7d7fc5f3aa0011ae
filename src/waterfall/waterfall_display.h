// The spectrum display: a scrolling picture of the received audio, one line of
// palette colours per spectrum (newest at the bottom), and a frequency scale
// under it showing where every channel listens. Tapping the picture tunes the
// active channel; tapping a mark on the scale activates that channel.
//
// This is the whole display without a toolkit. A front end feeds it (through
// `Waterfall`, from the receive dispatch), tells it its client size, paints the
// picture rows and the scale strip's drawing list it hands out, and forwards
// pointer events, acting on what comes back. Coordinates are window pixels: the
// picture fills rows 0 .. H-15, the scale strip the bottom 14 rows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "waterfall/waterfall.h"
#include "waterfall/waterfall_tables.h"

namespace mt {

struct Station;

inline constexpr int kWaterfallScaleRows = 14;   // height of the scale strip
inline constexpr int kWaterfallArrowWidth = 14;  // the scroll arrows at both ends of the strip
inline constexpr int kWaterfallChannels = 10;    // marks of the channel table
// A tap snaps to a signal found in the last eight seconds, eight 8192-point spectra
// (a slow THROBX sends eight symbols in them).
inline constexpr int kSnapTransform = 8192;
inline constexpr int kSnapSamples = 8 * kSnapTransform;

// One drawing operation of the scale strip, in window pixels, colours 0x00BBGGRR.
struct ScaleOp {
    enum class Kind {
        Box,       // filled [x0, x1) x [y0, y1)
        Line,      // one pixel wide from (x0, y0) towards (x1, y1), the end point excluded
        Triangle,  // filled, corners (x0, y0), (x1, y1), (x2, y2)
        Text,      // text in the scale font, its top at y0; left edge at x0, or centred on x0
    };
    Kind kind = Kind::Box;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0;      // fill, pen or text colour
    uint32_t background = 0;  // Text: drawn behind the characters
    bool centred = false;     // Text: x0 is the centre
    std::string text;         // Text
};

enum class PointerButton { Left, Right };

// What the front end does after a pointer event.
struct WaterfallAction {
    enum class Kind {
        None,
        Tuned,     // the active channel now listens on `frequency` (its TxFreq followed unless locked)
        Activate,  // command kCmdActivateChannel + channel to the main window
        MarkMenu,  // offer WaterfallMarkMenu(channel) at (x, y)
        Scrolled,  // the view moved sideways
    };
    Kind kind = Kind::None;
    int channel = -1;
    int frequency = 0;  // 1/16 Hz
    int x = 0, y = 0;
    bool redraw_scale = false;  // draw the scale strip again
    bool redraw_all = false;    // draw the scale strip and every picture row again
    bool focus_active = false;  // give the keyboard focus back to the active channel's window
};

// Told of every new line as it is stored. redraw_scale: a channel's frequency
// drifted from its mark, so the scale strip should be drawn with this line.
class WaterfallListener {
  public:
    virtual ~WaterfallListener() = default;
    virtual void LineAdded(bool redraw_scale) = 0;
};

// The colour rules of a line, levels in dB * 65536.
// AVC: the level follows nine eighths of the line's strongest level, at once
// upwards and by a sixteenth per line downwards; returns the range in dB from
// threshold_db to it, never less than 4.
int WaterfallAvcRange(int32_t* avc_level, int32_t strongest, int threshold_db);
// Palette index of a level on the scale from threshold_db over range_db (at least 1).
int WaterfallColour(int32_t level, int threshold_db, int range_db);

class WaterfallDisplay : public Waterfall {
  public:
    // Builds the display with the settings from `store` (may be null: defaults).
    // It reads channels from `station` (may be null: no channels). No picture
    // exists until the first Resize.
    WaterfallDisplay(Station* station, const SettingsStore* store);
    ~WaterfallDisplay() override;
    WaterfallDisplay(const WaterfallDisplay&) = delete;
    WaterfallDisplay& operator=(const WaterfallDisplay&) = delete;

    // Samples at 8000/s from the receive dispatch.
    void AddSamples(const int16_t* samples, int count) override;
    void SetListener(WaterfallListener* listener) { listener_ = listener; }

    // Settings. Zoom: an index outside 0..3 or giving the current size is ignored
    // (false). Otherwise the size changes; with apply the picture is emptied and
    // the sample buffer restarts, and the front end repaints everything (true).
    bool SetZoom(int index, bool apply);
    void SetSpeed(int index);   // outside 0..3: ignored; takes effect with the next line
    void SetThreshold(int db);  // clamped to 0..80
    void SetRange(int db);      // clamped to 0..80
    void SetAvc(bool on);
    void SetSnap(bool on) { settings_.Snap = on ? 1 : 0; }
    const WaterfallSettings& settings() const { return settings_; }
    void Save(SettingsStore* store) const { WaterfallSaveSettings(settings_, store); }

    int Size() const { return n_; }      // N, the transform size
    int Bins() const { return n_ / 2; }  // entries of a line
    int Hop() const;
    int32_t AvcLevel() const { return avc_level_; }  // dB in Q16

    // The client area. The history keeps its newest lines, as many as fit; the
    // scroll is limited to the bins. Returns false if the picture could not be
    // allocated (then no lines are computed, but samples still flow).
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PictureRows() const { return lines_; }  // H - 14 (0 without a picture)
    int ScrollBins() const { return scroll_; }  // the bin at the left edge
    uint64_t LinesComputed() const { return line_count_; }

    // Palette indices of picture row `row` (0 the oldest line, PictureRows() - 1
    // the newest), Width() entries; bins beyond the line and rows never filled
    // are black (entry 0).
    void PictureRow(int row, uint8_t* out) const;
    // The stored line `age` lines before the newest, all Bins() entries (nullptr
    // when it does not exist).
    const uint8_t* HistoryLine(int age) const;

    // The scale strip as drawing operations, in order; remembers every channel's
    // frequency as drawn.
    std::vector<ScaleOp> DrawScale();
    // x of a frequency in 1/16 Hz (with the scroll).
    int FrequencyX(int64_t sixteenths) const;

    WaterfallAction PointerDown(int x, int y, PointerButton button);
    WaterfallAction PointerMove(int x, int y);
    WaterfallAction PointerUp(PointerButton button);
    // The same gestures as the front end sees them: with the Snap setting on, a tap
    // and the end of a drag that tuned the active channel land on the signal of its
    // mode near the bin (WaterfallSnap); a drag in progress tunes to the bin itself.
    WaterfallAction Tap(int x, int y, PointerButton button);
    WaterfallAction Drag(int x, int y);
    WaterfallAction Release(PointerButton button);

  private:
    enum class Gesture { None, Tune, Scale, Scrolled };

    void ComputeLine();
    void AfterLine();
    bool MarksDrifted() const;
    void AllocateHistory(int lines, bool keep);
    void ClampScroll();
    WaterfallAction TuneAt(int x);
    // The power spectrum of the last seconds of input, for snapping.
    std::vector<uint64_t> RecentPower() const;
    // A Tuned action moved to the signal near the frequency it tuned to.
    WaterfallAction Snapped(WaterfallAction a);
    int MarkAt(int x) const;  // channel whose mark lies within 6 pixels, lowest first; -1
    int HzX(int hz) const;

    Station* station_;
    WaterfallListener* listener_ = nullptr;
    WaterfallSettings settings_;
    int n_ = 2048;

    std::vector<int16_t> samples_;  // room for the largest window
    int fill_ = 0;
    std::vector<int16_t> recent_;  // the last kSnapSamples input samples, a ring
    int recent_pos_ = 0;
    WaterfallAction drag_;        // the last tuning of a drag in progress (kind None: no drag)
    int skip_ = 0;                // samples still to skip after a window (hop above N)
    std::vector<int16_t> work_;   // the transform
    std::vector<int32_t> level_;  // dB in Q16 per bin
    int32_t avc_level_ = 0;       // dB in Q16

    std::unique_ptr<uint8_t[]> history_;  // lines_ x line_bins_ palette indices
    int lines_ = 0;
    int line_bins_ = 0;
    int write_ = 0;  // next line of the ring
    uint64_t line_count_ = 0;
    int line_counter_ = 0;                // 0..10: marks are checked every 11 lines
    int drawn_freq_[kWaterfallChannels];  // every channel's RxFreq as last drawn

    int width_ = 0, height_ = 0;
    int scroll_ = 0;

    bool held_ = false;
    Gesture gesture_ = Gesture::None;
    int last_x_ = 0, last_y_ = 0;
};

}  // namespace mt
