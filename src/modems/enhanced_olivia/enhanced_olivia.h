// Enhanced receivers for the OLIVIA family (OLIVIA, CONTESTIA, RTTYM): separate
// objects that take a channel's receive blocks in place of the standard
// receivers, which stay as they are. The transmitters are the families' own.
#pragma once
#include <memory>

#include "modems/modem.h"

namespace mt {

// The enhanced receiver for link.settings' mode and submode (OLIVIA, CONTESTIA or
// RTTYM), or nullptr for another mode or when memory runs out.
std::unique_ptr<Receiver> MakeEnhancedOliviaReceiver(const ModemLink& link);

// Enters the enhanced receivers of these modes into the set.
void AddEnhancedOliviaReceivers(ModemSet* set);

}  // namespace mt
