// The THROB / THROBX modem record, its tables, and the pieces the tests reach.
#pragma once
#include <cstdint>
#include <memory>

#include "dsp/fir.h"
#include "modems/modem.h"
#include "modems/modem_parts.h"

namespace mt {

// One family (THROB or THROBX): tone set and symbol table.
struct ThrobFamily {
    int mode;
    int tones;           // T
    int nsym;            // table entries
    int step_slow;       // tone spacing at "1 tps" and "2 tps", 1/16 Hz
    int step_fast;       // tone spacing at "4 tps", 1/16 Hz
    double cutoff_slow;  // receive lowpass, cycles per sample at 8000/s
    double cutoff_fast;
    const uint8_t (*pairs)[2];  // entry -> tone pair, tones 1..T, lower first
    const int* chars;           // entry -> character (0: idle or shift)
    int idle_sym, space_sym;    // at transmit start
};

// One speed.
struct ThrobSpeed {
    int submode;     // 33000..33002
    int symbol_len;  // S, samples at 8000/s
    bool hann;       // Hann pulse, else flat top
};

const ThrobFamily* throb_family(int mode);   // nullptr unless THROB or THROBX
const ThrobSpeed* throb_speed(int submode);  // nullptr outside the submode table

inline constexpr int kThrobDecimation = 32;  // 8000/s down to 250/s
inline constexpr int kThrobFilterTaps = 127;
inline constexpr int kThrobMaxTones = 11;
inline constexpr int kThrobShiftSym = 5;  // THROB: the shift entry
// Two more tone slots, one spacing outside each edge of the band, that AFC
// watches: a signal heard there has its tones one slot off the channel's.
inline constexpr int kThrobGuards = 2;
inline constexpr int kThrobDipSymbols = 8;  // windows whose weakest tenth gives the noise floor

// The THROB or THROBX modem of one channel. The fields are open to the family's
// receive and transmit code and its tests.
class ThrobModem final : public Modem {
  public:
    explicit ThrobModem(const ModemLink& link) : link(link) {}
    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;

    ModemLink link;
    const ThrobFamily* family = nullptr;
    int symbol_len = 0;  // S
    int n = 0;           // S / 32 baseband samples per symbol
    int tones = 0, nsym = 0;
    // 1/16 Hz from the channel frequency: the T tones, then the lower and the upper guard.
    int tone_offsets[kThrobMaxTones + kThrobGuards] = {};
    const uint8_t (*pairs)[2] = nullptr;
    const int* chars = nullptr;
    int idle_sym = 0, space_sym = 0;

    std::unique_ptr<int32_t[]> tx_pulse;  // S values, Q15
    std::unique_ptr<int32_t[]> refs;      // per tone and guard: N re then N im, Q15-scaled
    FirOwner rx_filter;                   // complex lowpass, decimation 32
    FirOwner sync_filter;                 // real, the pulse of length N, unit sum

    uint32_t phase = 0;  // receive mixer, 2^32 per turn
    // Baseband ring (kept twice in a row so that every window is contiguous)
    // and the sync-filter outputs; both indexed by pos.
    std::unique_ptr<int32_t[]> ring_i;     // 2N
    std::unique_ptr<int32_t[]> ring_q;     // 2N
    std::unique_ptr<int32_t[]> sync_ring;  // N
    int pos = 0;                           // 0..N-1
    int heard = 0;                         // baseband samples since the reset, up to N
    int32_t timer = 0;                     // 1/65536 baseband sample until the decision
    bool sync_pending = true;
    bool shift = false;       // THROB: shift symbol received
    int last_char = 0;        // THROBX: last character delivered
    bool space_owed = false;  // THROBX, squelch on: a space printed before the next character
    // Squelch: the strongest pair's share of all tones (1/255) of the last three
    // symbols, oldest first, and the pair of the middle one held for judgement.
    uint8_t share[3] = {};
    int held_p = -1, held_q = -1;
    int64_t dips[kThrobDipSymbols] = {};  // the weakest tenth of the last windows, per sample
    int dip_pos = 0;
    int guard_votes = 0;  // AFC: clear symbols in the upper guard less those in the lower

    int preamble_left = 0;
    bool stopping = false;

    friend std::unique_ptr<Modem> ThrobNew(const ModemLink& link);
};

// Everything for the mode and submode, or nullptr (nothing left allocated).
std::unique_ptr<ThrobModem> throb_modem_create(const ModemLink& link, int mode, int submode);

// Squelch level (percent) of a symbol whose pair share is own, between symbols of
// the shares before and after.
int throb_squelch_level(const ThrobModem* m, int before, int own, int after);
// Decodes one received tone pair (0-based, p <= q).
void throb_decode_pair(ThrobModem* m, int p, int q);

}  // namespace mt
