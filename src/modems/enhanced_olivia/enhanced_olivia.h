// Enhanced receivers for the OLIVIA family (OLIVIA, CONTESTIA, RTTYM): separate
// objects that take a channel's receive blocks in place of the standard
// receivers, which stay as they are. The transmitters are the families' own.
#pragma once

namespace mt {

struct ModemSet;

// Enters the enhanced receivers of these modes into the set.
void AddEnhancedOliviaReceivers(ModemSet* set);

}  // namespace mt
