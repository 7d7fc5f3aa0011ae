// Internal operations of the CW modem family.
#pragma once
#include <cstdint>

namespace mt {

class CwModem;

// Receive events, at the decimated rate: key-down, key-up (times the mark,
// tracks the speed, appends the symbol) and the gap poll (delivers a character
// or a word space).
void CwKeyDown(CwModem* m);
void CwKeyUp(CwModem* m);
// Takes back the last key-down (a noise spike, or a mark below the squelch).
void CwUndoKeyDown(CwModem* m);
void CwPoll(CwModem* m);
// Whether the noise floor has been heard long enough to judge a mark by.
bool CwFloorHeard(const CwModem* m);
// Whether a mark of this peak (as mark_peak) stands above the squelch.
bool CwAboveSquelch(const CwModem* m, uint32_t peak);
// After a dot-dash pair set the speed anew: the gaps held in the character being
// received are judged again at that speed, ending characters and words there.
void CwResegment(CwModem* m);
// The mark now ending came from a much stronger signal than what went before: the
// characters received before it end there (called before its key-up).
void CwNewStation(CwModem* m);

// Transmit speeds outside 8..60 WPM are brought to the nearest limit.
int CwClampTxSpeed(int wpm);
// Send and receive timing from the transmit speed and the threshold T; sets in_sync.
void CwComputeTiming(CwModem* m);
// The speed estimate back where the channel expects its stations (start_threshold).
void CwStartSpeed(CwModem* m);
// Every entry of the dot and dash histories set to this pair (1/1000000 s).
void CwFillHistory(CwModem* m, int dot, int dash);

}  // namespace mt
