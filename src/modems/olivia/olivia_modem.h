// The state a channel holds for the OLIVIA family (its Modem).
#pragma once
#include <memory>

#include "modems/olivia/olivia_params.h"
#include "modems/olivia/olivia_rx.h"
#include "modems/olivia/olivia_tx.h"

namespace mt {

struct OliviaModem {
    OliviaParams p{};
    std::unique_ptr<OliviaEncoder> tx;
    std::unique_ptr<OliviaReceiver> rx;
    int tx_shift = kShiftLetters;  // RTTYM shift of the codes being queued
    int rx_shift = kShiftLetters;  // RTTYM shift for decoding and for the echo
};

}  // namespace mt
