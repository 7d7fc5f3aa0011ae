// The OLIVIA family modem: OLIVIA, CONTESTIA and RTTYM in seven tone/bandwidth
// submodes, one constructor for the three modes.
#pragma once
#include <memory>

#include "modems/modem.h"

namespace mt {

// Builds the modem for link.settings->Mode (7, 8 or 9) and Submode (33010..33016;
// any other value becomes 33012), with its bandwidth. nullptr (nothing left behind)
// for a mode of another family or when memory runs out.
std::unique_ptr<Modem> OliviaNew(const ModemLink& link);

}  // namespace mt
