// MFSK16 (mode 3) and MFSK8 (mode 11): continuous-phase multi-tone FSK with a
// rate-1/2 K=7 convolutional code, a diagonal interleaver (depth 10, MFSK8 5), Gray-mapped
// tones and the MFSK varicode.
#pragma once
#include <memory>

#include "modems/modem.h"

namespace mt {

// Builds the modem for link.settings->Mode (3 or 11), with its bandwidth;
// nullptr for any other mode or when memory runs out.
std::unique_ptr<Modem> MfskNew(const ModemLink& link);

}  // namespace mt
