// FELDHELL: Hellschreiber, characters drawn from the built-in font and sent
// column by column, 14 pixels per column from the bottom up, as on/off keying
// of a carrier at 245 pixels per second (8000 samples/s). Transmit only: the
// receive side follows the signal level and delivers nothing.
#pragma once
#include <cstdint>

namespace mt {

struct Channel;
struct FirFilter;

inline constexpr int kFeldLeadDots = 3;                 // '.' characters before and after the text
inline constexpr uint32_t kFeldPixelStep = 513802;      // 2^24 per pixel: 245 pixels/s at 8000/s
inline constexpr uint32_t kFeldRxClockStep = 1101005;   // 2^24 per point: 525 level points/s

struct FeldModem {
    uint32_t phase = 0;         // transmit oscillator, 2^32 per turn
    uint32_t pixel_clock = 0;   // fraction of the current pixel, 2^24 per pixel
    int cell_width = 0;         // widest character, columns
    int32_t* pixels = nullptr;  // current character: 14 values per column, 0..255
    int pixel_pos = 0, pixels_left = 0;
    int lead_in = 0, lead_out = 0;
    FirFilter* shaping_filter = nullptr;  // 65 taps, 122.5 Hz
    // Receive side: its own mixer phase, an 80 Hz low-pass and the tracked peak.
    uint32_t rx_phase = 0;
    FirFilter* rx_filter = nullptr;
    uint32_t rx_clock = 0;      // 2^24 per level point
    int64_t rx_level = 0;       // peak magnitude, Q16
};

// Constructor of the FELDHELL family (mode 6). Leaves Bandwidth as it was.
void FeldhellNew(Channel* ch);

// The tracked receive level (peak magnitude of the filtered baseband, sample scale).
int FeldhellRxLevel(const Channel* ch);

}  // namespace mt
