// THROB (mode 4) and THROBX (mode 5): each character is one shaped pulse of one
// or two tones, at 1, 2 or 4 throbs per second.
#pragma once

namespace mt {

struct Channel;

// Builds the modem for ch->Mode and ch->Submode (0 becomes "2 tps"); switches
// Reverse off and sets Bandwidth to 0. A submode outside 33000..33002, another
// mode or a failed allocation leaves the channel without a modem.
void ThrobNew(Channel* ch);

}  // namespace mt
