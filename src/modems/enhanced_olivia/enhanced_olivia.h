// Enhanced receivers for the OLIVIA family (OLIVIA, CONTESTIA, RTTYM): separate
// objects that take a channel's receive blocks in place of the standard
// receivers, which stay as they are. The transmitters are the families' own.
#pragma once
#include <memory>

namespace mt {

struct Channel;
struct ModemSet;
class BlockReceiver;

// The enhanced receiver for the channel's mode and submode (OLIVIA, CONTESTIA or
// RTTYM), or nullptr for another mode or when memory runs out.
std::unique_ptr<BlockReceiver> MakeEnhancedOliviaReceiver(Channel* ch);

// Enters the enhanced receivers of these modes into the set.
void AddEnhancedOliviaReceivers(ModemSet* set);

}  // namespace mt
