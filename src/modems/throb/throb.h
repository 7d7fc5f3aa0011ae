// THROB (mode 4) and THROBX (mode 5): each character is one shaped pulse of one
// or two tones, at 1, 2 or 4 throbs per second.
#pragma once
#include <memory>

#include "modems/modem.h"

namespace mt {

// Builds the modem for the link's Mode and Submode (0 becomes "2 tps"); switches
// Reverse off, and its Bandwidth is 0. A submode outside 33000..33002, another
// mode or a failed allocation gives no modem (nullptr).
std::unique_ptr<Modem> ThrobNew(const ModemLink& link);

}  // namespace mt
