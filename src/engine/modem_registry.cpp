// Which constructor builds a mode's modem: the station's set decides, and modes
// that have no modem never get one from any set.
#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

ModemConstructor ModemSetConstructor(const ModemSet* set, int mode) {
    if (!set || mode < 0 || mode >= kModeCount || !ModeTable()[mode].has_modem) return nullptr;
    return set->make[mode];
}

}  // namespace mt
