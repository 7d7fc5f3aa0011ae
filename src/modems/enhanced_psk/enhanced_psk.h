// Enhanced receivers for BPSK31/63/125, QPSK31, MFSK16 and MFSK8: separate
// objects that take a channel's receive blocks in place of the standard
// receivers, which stay as they are. The transmitters are the families' own.
#pragma once

namespace mt {

struct ModemSet;

// Enters the enhanced receivers of these modes into the set.
void AddEnhancedPskReceivers(ModemSet* set);

}  // namespace mt
