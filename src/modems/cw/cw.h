// CW: Morse code at 8000 samples/s (125 us per sample). The receiver times
// key-down and key-up of a smoothed envelope against an automatic level and
// tracks the speed from dot/dash pairs; the transmitter keys a carrier with
// 4 ms raised-cosine edges.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

inline constexpr int kCwMaxSymbols = 255;     // a longer dot-dash string is dropped
inline constexpr int kCwHistory = 10;         // dot/dash pairs the speed estimate averages
inline constexpr int kCwSpikeUs = 10000;      // marks this short or shorter are noise
inline constexpr int kCwMaxElements = 64;     // queued key states of one character
inline constexpr uint32_t kCwRiseLen = 1024;  // envelope values kept for a mark's rise (1024 ms)
inline constexpr int kCwFloorDelay = 32;      // ms an envelope value waits before it joins the noise floor

// The CW modem of one channel. Its state is open to the receive and transmit
// steps of the family (and to tests that look inside); the channel drives it
// through the Modem interface.
class CwModem final : public Modem {
  public:
    explicit CwModem(const ModemLink& link) : link(link) {}

    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;
    // Rebuilds the channel and envelope filters when the filter, length or maximum
    // receive speed setting differs from what they were built for, and takes over
    // the transmit speed. false: the rebuild failed (the old filters stay in use).
    bool Reconfigure() override;

    // The speed the receiver has measured, WPM (5..60).
    int ReceiveSpeed() const { return rx_speed; }

    // Builds the filters for the settings (sets Bandwidth); false when they could
    // not be built and the old ones stay.
    bool RebuildFilters();
    // Takes over the settings' transmit speed: element length and send timing.
    void ApplyTxSpeed();

    ModemLink link;
    uint32_t phase = 0;                // receive mixer and transmitter, 2^32 per turn
    int32_t time = 0;                  // receive clock, samples at 8000/s (+8 per decimated sample)
    uint32_t level = 0;                // 32 x tracked envelope peak
    uint32_t floor = 0;                // 256 x 32 x the envelope's noise floor
    int floor_count = 0;               // gap samples it averages, up to 1024
    bool floor_after_silence = false;  // the floor started again after digital silence
    uint32_t mark_peak = 0;            // 32 x the envelope's peak in the mark being keyed
    int state = 0;                     // 0 idle, 1 in tone, 2 after tone
    int32_t mark_start = 0, mark_end = 0;
    int marks[kCwMaxSymbols] = {};  // us, the mark lengths of the character being received
    int gaps[kCwMaxSymbols] = {};   // us, the gap before each of them (none before the first)
    int symbol_count = 0;
    bool speed_taken = false;  // a dot-dash pair far from the estimate set the speed anew
    // Marks keyed with the squelch on before the noise floor had been heard are
    // held, with their peaks (as mark_peak), and judged once it has been.
    bool holding = false;
    uint32_t held_peaks[kCwMaxSymbols] = {};
    // The last kCwRiseLen envelope values (32 x, as the level, with the fraction),
    // by decimated sample; the sample count at the last key-down (where a mark
    // really rose) and at the last accepted key-up.
    uint32_t rise[kCwRiseLen] = {};
    uint32_t ticks = 0, down_tick = 0, up_tick = 0;
    int threshold = 0;                                          // dot/dash boundary T, us (two dots)
    int start_threshold = 0;                                    // T where a new station starts: the expected speed
    int dot_hist[kCwHistory] = {}, dash_hist[kCwHistory] = {};  // us
    int dot_sum = 0, dash_sum = 0;
    int dot_pos = 0, dash_pos = 0;
    bool in_sync = false;  // false: the timing values below must be recomputed
    // Timing derived from the speeds.
    int tx_speed = 18;                // WPM
    int send_dot = 0, send_dash = 0;  // us
    int element_len = 0;              // samples per element at 8000/s
    int rx_speed = 0;                 // WPM, 5..60
    int rx_dot = 0, rx_dash = 0;      // us
    // Transmit queue.
    uint8_t tx_elements[kCwMaxElements] = {};
    int tx_count = 0, tx_pos = 0;
    int tx_key = 0;  // key state of the previous element
    // What a key-down changed, so that a noise spike can be undone.
    int down_prev_state = 0;
    uint32_t down_level = 0;  // level just before the last key-down
    int32_t down_prev_time = 0, down_prev_mark_end = 0;
    // Settings the channel and envelope filters were built for.
    int built_filter = -1, built_length = -1, built_max_speed = -1;
    // Filters: fixed first filter (decimation 8), channel and envelope filters at 1000/s.
    FirOwner first_filter;
    FirOwner channel_filter;
    FirOwner env_filter;
    // The previous accepted mark (us; 0 until the first) and whether a word space
    // was delivered since the last character: the channel's own. Shared with the
    // station's other CW channels, a mark of one station paired with a mark of
    // another (a speed from neither) and a word space of one stood for the others'
    // (their words ran together).
    int last_mark = 0;
    bool space_sent = true;  // nothing to separate before the first character
};

// Constructor of the CW family (mode 2): the modem for link.settings, or nullptr
// when its filters cannot be built.
std::unique_ptr<Modem> CwNew(const ModemLink& link);

// The 65-tap first filter after quantisation (tap 64 is 0).
const int32_t* CwFirstFilterTaps();
// Raised-cosine edge in 1/65536: sin^2(pi (i + 1) / 64), i = 0..31, at most 65535.
const int32_t* CwRampUp();

}  // namespace mt
