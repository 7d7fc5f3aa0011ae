#include "modems/enhanced_psk/enhanced_psk.h"

#include "engine/station.h"

namespace mt {

void AddEnhancedPskReceivers(ModemSet* set) { (void)set; }

}  // namespace mt
