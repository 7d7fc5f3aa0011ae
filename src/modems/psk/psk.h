// The PSK modem (mode 0): BPSK31, BPSK63, BPSK125, QPSK31, PSK63F and PSK125F on one
// audio carrier, differential phase-shift keying at 8000 samples/s.
#pragma once

namespace mt {

struct Channel;

// Builds the modem for ch->Submode (any value not of this family becomes BPSK31),
// sets Bandwidth and fills the five slots; on failure frees everything and leaves
// the slots empty.
void PskNew(Channel* ch);

}  // namespace mt
