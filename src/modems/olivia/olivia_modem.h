// The state a channel holds for the OLIVIA family (its Modem).
#pragma once

#include "modems/olivia/olivia_params.h"
#include "modems/olivia/olivia_rx.h"
#include "modems/olivia/olivia_tx.h"

namespace mt {

struct OliviaModem {
    OliviaParams p{};
    OliviaEncoder* tx = nullptr;
    OliviaReceiver* rx = nullptr;
    int tx_shift = kShiftLetters;   // RTTYM shift of the codes being queued
    int rx_shift = kShiftLetters;   // RTTYM shift for decoding and for the echo
};

}  // namespace mt
