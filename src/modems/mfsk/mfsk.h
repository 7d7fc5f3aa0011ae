// MFSK16 (mode 3) and MFSK8 (mode 11): continuous-phase multi-tone FSK with a
// rate-1/2 K=7 convolutional code, a diagonal interleaver (depth 10, MFSK8 5), Gray-mapped
// tones and the MFSK varicode.
#pragma once

namespace mt {

struct Channel;

// Builds the modem for ch->Mode (3 or 11), sets Bandwidth and fills the five
// slots; any other mode, or a failed allocation, leaves the slots empty.
void MfskNew(Channel* ch);

}  // namespace mt
