#include "modems/enhanced_olivia/enhanced_olivia.h"

#include "engine/station.h"

namespace mt {

void AddEnhancedOliviaReceivers(ModemSet* set) { (void)set; }

}  // namespace mt
