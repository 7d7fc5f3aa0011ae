// RTTY: two-tone FSK of 5-bit ITA2 characters, one start bit and one and a half
// stop bits, at 8000 samples/s. The channel frequency is the centre between the
// two tones; frequencies are in 1/16 Hz.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

// One row per submode; the channel's Submode holds the number.
struct RttySubmode {
    int number;      // 33017..33020
    int baud_x100;   // 4545 or 5000
    int shift;       // tone spacing, 1/16 Hz
    int decimation;  // D of the tone filters
    bool unshift_on_space;
    bool mark_upper;  // mark on the upper tone with Reverse off
};

inline constexpr int kRttySubmodeCount = 4;
const RttySubmode* RttySubmodes();
// The row for a submode number, or nullptr when the number is not an RTTY submode.
const RttySubmode* RttyFindSubmode(int number);

inline constexpr int kRttyRingLen = 112;  // 7 bits of 16 decimated decisions each
inline constexpr int kPostTaps = 64;      // post-detection filter, decimated samples
inline constexpr int kRttyChunk = 2048;   // input samples mixed and filtered at a time
// Squelch: tone clearness |mark - space| / (mark + space) at every decision (1/255),
// of the envelopes summed over the last kRttyClearRun decisions,
// kept over three ring spans: the character being judged is the middle one.
inline constexpr int kRttySpans = 3;
inline constexpr int kRttyQualityLen = kRttySpans * kRttyRingLen;
inline constexpr int kRttyClearRun = 10;  // decisions whose envelopes one clearness sums

// The RTTY modem of one channel: its settings, receiver and transmitter state.
// The fields are open to the family's receive and transmit code and its tests.
class RttyModem final : public Modem {
  public:
    explicit RttyModem(const ModemLink& link = {}) : link(link) {}
    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;

    ModemLink link;
    const RttySubmode* sub = nullptr;
    int shift = 0;                        // 1/16 Hz
    int bit_len = 0, stop_len = 0;        // samples at 8000/s
    bool mark_upper = true;               // after Reverse
    uint32_t phase_hi = 0, phase_lo = 0;  // 2^32 per turn; phase_hi is also the transmit phase
    uint32_t phase_mid = 0;               // the channel frequency, between the tones
    FirOwner filter_hi;
    FirOwner filter_lo;
    FirOwner filter_mid;  // the band between the two tone filters
    FirOwner post_filter;
    uint8_t ring[kRttyRingLen] = {};  // bit decisions, 0 space, 1 mark
    int ring_pos = 0, ring_count = 0;
    uint8_t clearness[kRttyQualityLen] = {};  // newest at clear_pos - 1
    int32_t strength[kRttyQualityLen] = {};   // mark + space envelope of the same decisions
    int32_t between[kRttyQualityLen] = {};    // envelope of the band between the tones
    int32_t weaker[kRttyQualityLen] = {};     // the weaker tone's envelope: noise, mostly
    int between_noise = 0;                    // band noise between the tones per weaker tone's, Q8
    int clear_pos = 0;
    int32_t run[2][kRttyClearRun] = {};  // the last envelope differences and sums
    int64_t run_diff = 0, run_sum = 0;   // their sums
    int run_pos = 0;
    int span_sum[kRttySpans] = {};  // clearness sums: oldest span, middle, newest
    int pending = -1;               // a character waiting for the span after it (squelch on)
    int pending_age = 0;            // decisions since it was decoded
    int since_space = kPostTaps;    // decisions since the space tone was the stronger one
    bool frame_error = false;       // the last character had a bad stop bit
    int data_bits = 0;              // first bit in bit 0
    int rx_shift = 0;               // kShiftLetters / kShiftFigures; shared with the transmit echo
    int tx_shift = 0;
    bool usos = false;       // unshift on space
    int preamble_left = 0;   // mark bits still to send
    bool lead_ltrs = false;  // an LTRS still to send between the preamble and the text
    // Receive work buffers: the mixed streams of one chunk (upper I, Q, lower I, Q,
    // between I, Q), the filters' outputs for it (decimation 10 or 11), and what
    // follows them (the two tone envelopes, their difference, the post filter's
    // output, the envelope between the tones).
    int16_t mixed[6][kRttyChunk] = {};
    int32_t filtered[6][kRttyChunk / 10 + 1] = {};
    int32_t detected[5][kRttyChunk / 10 + 1] = {};

    friend std::unique_ptr<Modem> RttyNew(const ModemLink& link);
};

// Constructor of the RTTY family (mode 1): the modem for link.settings->Submode (a
// foreign submode becomes "HAM 45/170"); nullptr when memory runs out or a filter
// cannot be built.
std::unique_ptr<Modem> RttyNew(const ModemLink& link);

// Squelch level (percent) of the character held for judgement, once the span after
// it is in.
int RttySquelchLevel(const RttyModem* m);

// One attempt to decode a character from a full ring whose oldest decision is at
// ring_pos. true on success (data_bits set).
bool RttyDecodeRing(RttyModem* m);

}  // namespace mt
