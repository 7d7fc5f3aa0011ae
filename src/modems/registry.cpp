#include "modems/registry.h"

#include "engine/channel.h"

namespace mt {

void RegisterAllModems() {
}

}  // namespace mt
