/*
 * Fills the sine table on the first call and reads single phases from it.
 */
#include "modems/psk/psk_mixer.h"

#include "dsp/fixed.h"

namespace mt {
namespace {

// The highest index read is 1023 + 257 = 1280.
constexpr int kTurnEntries = 1024 + 257;

struct SineTurn {
    int16_t v[kTurnEntries];
    SineTurn() {
        for (int i = 0; i < kTurnEntries; ++i) v[i] = int16_t(quarter_sine(i));  // bit 10 wraps
    }
};

}  // namespace

const int16_t* psk_sine_turn() {
    static const SineTurn t;
    return t.v;
}

PskSinCos psk_nco_sincos(uint32_t phase) { return psk_nco_sincos_table(psk_sine_turn(), phase); }

}  // namespace mt
