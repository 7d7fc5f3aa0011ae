#include "aids/autosend.h"

namespace mt {

// The drop file is not watched yet: polling never starts a transmission.
int AutoSendPoll(Station*) { return 0; }

}  // namespace mt
