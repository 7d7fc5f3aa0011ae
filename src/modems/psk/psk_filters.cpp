// Fixed receive filter tables of the PSK receiver, single precision, 64 taps each.
#include <cmath>

#include "modems/psk/psk_modem.h"

namespace mt {
namespace {

// T2, the symbol-shaping filter at 16 slots per symbol (sum 1.0). Taps 0..32; tap
// 32 + k mirrors tap 32 - k for k = 1..31. Held as the values that quantise (Q15)
// to these integers.
constexpr int kT2Half[33] = {20,  27,   45,   72,   102,  130,  148,  152,  135,  96,   33,
                             -50, -150, -257, -361, -450, -512, -535, -507, -422, -274, -63,
                             207, 528,  888,  1272, 1659, 2032, 2370, 2655, 2871, 3006, 3051};

struct Tables {
    float t1[kPskFilterTaps];
    float t2[kPskFilterTaps];
    Tables() {
        // T1: a raised-cosine pulse (1 - cos(2 pi i / 64)) / 128, summing to 0.5.
        for (int i = 0; i < kPskFilterTaps; ++i)
            t1[i] = float((1.0 - std::cos(2.0 * M_PI * i / kPskFilterTaps)) / 128.0);
        for (int i = 0; i <= 32; ++i) t2[i] = float(kT2Half[i]) / 32767.0f;
        for (int k = 1; k <= 31; ++k) t2[32 + k] = t2[32 - k];
    }
};

const Tables& TablesOnce() {
    static const Tables t;  // design time only: built with the first modem
    return t;
}

}  // namespace

const float* PskTableT1() { return TablesOnce().t1; }
const float* PskTableT2() { return TablesOnce().t2; }

}  // namespace mt
