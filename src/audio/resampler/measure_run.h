// One sample-rate measurement run against the audio engine, as a state machine the
// front end drives: start it, then give it a tick from its own timer (a few times a
// second is plenty) until it reports the end. Nothing here waits or runs a loop:
// the audio engine counts the buffers through its ordinary events in between.
#pragma once
#include <cstdint>
#include <string>

namespace mt {

struct SndModem;

struct MeasureRun {
    SndModem* snd = nullptr;
    int tx = 0;                  // 0 receive side (sound input), 1 transmit side (sound output)
    int state = 0;               // MeasureRx or MeasureTx while running, MeasureIdle (0) otherwise
    int result = 0;              // at the end: 1 stored in the selected rate's correction, 0 not
    bool cancel_dialog = false;  // at the end: the operator's Cancel is to end the dialog
    std::string status;          // the last progress line ("%d seconds remaining, ppm: %d")

    bool running() const { return state != 0; }
};

// Starts a measurement inside an open sample-rate dialog (settings' Measure record):
// opens the direction with the audio engine only counting buffers. 1 when running;
// -1 if no dialog record exists or the device could not be opened (the engine has
// reported that), and nothing runs.
int MeasureRunStart(MeasureRun* run, SndModem* snd, int tx, uint32_t now_ms);
// One timer tick. Returns 1 while the run goes on, 0 once it has ended (three
// minutes passed, or the dialog asked it to stop); at the end the direction is
// closed and result / cancel_dialog tell the outcome. *status_changed (if given)
// is set when `status` got a new line to show.
int MeasureRunTick(MeasureRun* run, uint32_t now_ms, bool* status_changed = nullptr);
// Ends a running measurement at once without a result (the dialog went away).
void MeasureRunAbort(MeasureRun* run);

}  // namespace mt
