// FELDHELL: Hellschreiber, characters drawn from the built-in font and sent
// column by column, 14 pixels per column from the bottom up, as on/off keying
// of a carrier at 245 pixels per second (8000 samples/s). Transmit only: the
// receive side follows the signal level and delivers nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

inline constexpr int kFeldLeadDots = 3;                // '.' characters before and after the text
inline constexpr uint32_t kFeldPixelStep = 513802;     // 2^24 per pixel: 245 pixels/s at 8000/s
inline constexpr uint32_t kFeldRxClockStep = 1101005;  // 2^24 per point: 525 level points/s

struct FeldModem final : Modem {
    explicit FeldModem(const ModemLink& l) : link(l) {}
    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;
    // The tracked receive level (peak magnitude of the filtered baseband, sample scale).
    int RxLevel() const { return int(rx_level >> 16); }

    ModemLink link;                     // the channel's settings and transmit text
    uint32_t phase = 0;                 // transmit oscillator, 2^32 per turn
    uint32_t pixel_clock = 0;           // fraction of the current pixel, 2^24 per pixel
    int cell_width = 0;                 // widest character, columns
    std::unique_ptr<int32_t[]> pixels;  // current character: 14 values per column, 0..255
    int pixel_pos = 0, pixels_left = 0;
    int lead_in = 0, lead_out = 0;
    FirOwner shaping_filter;  // 65 taps, 122.5 Hz
    // The shaping filter run on its piecewise-constant input (pixel values change
    // only at pixel boundaries): the output is the first input of its window times
    // the sum of all taps, plus each change inside the window times the sum of the
    // taps from its position on. Integer sums, so the result is exactly the
    // filter's own (inputs 0..255: no sum comes near 32 bits).
    int32_t shaping_tail[66] = {};  // sum of taps t..64 (Q15)
    uint32_t shaped_inputs = 0;     // inputs fed so far (differences only)
    int32_t shaped_base = 0;        // the first input of the current window
    int32_t shaped_last = 0;        // the newest input
    struct Change {
        uint32_t at;     // input number
        int32_t delta;   // new value minus the one before
    } changes[66] = {};  // inside the window (3 at 32 samples per pixel; room for 65)
    int change_first = 0, change_count = 0;
    // Receive side: its own mixer phase, an 80 Hz low-pass and the tracked peak.
    // The low-pass output is needed only at the level points, so its inputs are
    // kept in a ring and its sum is taken only there (the same sum over the same
    // 65 inputs as the filter's).
    uint32_t rx_phase = 0;
    FirOwner rx_filter;
    int32_t rx_ring_i[65] = {}, rx_ring_q[65] = {};  // the last 65 mixed inputs
    int rx_ring_pos = 0;                             // oldest input, next to be replaced
    uint32_t rx_clock = 0;                           // 2^24 per level point
    int64_t rx_level = 0;                            // peak magnitude, Q16
};

// Constructor of the FELDHELL family (mode 6). Names no bandwidth: the channel
// keeps the one it had.
std::unique_ptr<Modem> FeldhellNew(const ModemLink& link);

// One input into the shaping filter; returns its output (the sum over the 65
// inputs before this one, Q15), exactly as the filter would.
int32_t FeldShape(FeldModem* m, int32_t input);

}  // namespace mt
