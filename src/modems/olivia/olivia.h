// The OLIVIA family modem: OLIVIA, CONTESTIA and RTTYM in seven tone/bandwidth
// submodes, one constructor for the three modes.
#pragma once

namespace mt {

struct Channel;

// Builds the modem for ch->Mode (7, 8 or 9) and ch->Submode (33010..33016; any
// other value becomes 33012), sets Bandwidth and fills the five slots. On failure
// nothing is left behind and the slots stay empty.
void OliviaNew(Channel* ch);

}  // namespace mt
