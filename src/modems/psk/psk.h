// The PSK modem (mode 0): BPSK31, BPSK63, BPSK125, QPSK31, PSK63F and PSK125F on one
// audio carrier, differential phase-shift keying at 8000 samples/s.
#pragma once
#include <memory>

#include "modems/modem.h"

namespace mt {

// Builds the modem for link.settings->Submode (any value not of this family
// becomes BPSK31, also in the settings) with its bandwidth; nullptr when
// something could not be built.
std::unique_ptr<Modem> PskNew(const ModemLink& link);

}  // namespace mt
