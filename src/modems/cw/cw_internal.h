// Internal operations of the CW modem family.
#pragma once
#include <cstdint>

namespace mt {

struct Channel;
struct CwModem;

void CwRxBlock(Channel* ch, const int16_t* samples, int count);
void CwTxStart(Channel* ch);
int CwTxStep(Channel* ch);

// Receive events, at the decimated rate: key-down, key-up (times the mark,
// tracks the speed, appends the symbol) and the gap poll (delivers a character
// or a word space).
void CwKeyDown(CwModem* m);
void CwKeyUp(CwModem* m);
void CwPoll(Channel* ch, CwModem* m);

// Transmit speeds outside 8..60 WPM are brought to the nearest limit.
int CwClampTxSpeed(int wpm);
// Send and receive timing from the transmit speed and the threshold T; sets in_sync.
void CwComputeTiming(CwModem* m);

}  // namespace mt
