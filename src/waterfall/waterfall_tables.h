// The waterfall's fixed tables: zoom steps, speeds, the colour palette and its
// stored settings.
#pragma once
#include <cstdint>

#include "dsp/fft.h"

namespace mt {

class SettingsStore;

inline constexpr int kWaterfallZoomCount = 4;
inline constexpr int kWaterfallSpeedCount = 4;
inline constexpr int kWaterfallMaxSize = kFftRealMaxSize;  // the largest transform
inline constexpr int kWaterfallPaletteSize = 187;

// One zoom step. One screen pixel is one of the N/2 frequency bins.
struct WaterfallZoom {
    int n;                  // transform size, samples at 8000/s
    int label_hz;           // a labelled scale line every label_hz
    int tick_hz;            // a short tick every tick_hz
    int px_per_hz_q16;      // pixels per hertz * 65536 (N / 8000 * 65536, rounded)
    int tune_k;             // a bin's frequency in 1/16 Hz is (bin * tune_k + 2048) >> 12
    const char* menu_text;  // nullptr: no menu item (reachable from the stored setting)
};
extern const WaterfallZoom kWaterfallZooms[kWaterfallZoomCount];

// One speed step: how far the analysis window moves between lines.
struct WaterfallSpeed {
    int hop;  // samples; above N the samples between windows are skipped
    const char* menu_text;
};
extern const WaterfallSpeed kWaterfallSpeeds[kWaterfallSpeedCount];

// Colours are 0x00BBGGRR.
inline constexpr uint32_t kWaterfallBlack = 0x000000;
inline constexpr uint32_t kWaterfallWhite = 0xFFFFFF;
inline constexpr uint32_t kWaterfallRed = 0x0000FF;

// Six ramps of 5-bit channels in steps of 8 up to 248: black, blue, cyan, green,
// yellow, red, magenta. Entry 0 is black, entry 186 magenta (the clipping dots).
struct WaterfallPalette {
    uint32_t v[kWaterfallPaletteSize];
};
extern const WaterfallPalette kWaterfallPalette;

// Stored in the settings group "Waterfall" under these names.
struct WaterfallSettings {
    int Magnification = 1;  // zoom index 0..3
    int Speed = 1;          // speed index 0..3
    int Threshold = 10;     // dB: lower end of the colour scale, 0..80
    int Range = 75;         // dB: width of the colour scale without AVC, 0..80
    int AVC = 1;            // 1: the range follows the strongest signal
    int Snap = 1;           // 1: a tap tunes to the signal of the channel's mode near it; 0: to the bin tapped
};

// The defaults, then every stored value that lies in its range (a missing or
// out-of-range value keeps its default, so a stored zoom or speed outside 0..3
// never indexes past a table).
WaterfallSettings WaterfallLoadSettings(const SettingsStore* store);
// Writes the six values and commits the store (a failed commit is not shown).
void WaterfallSaveSettings(const WaterfallSettings& s, SettingsStore* store);

}  // namespace mt
