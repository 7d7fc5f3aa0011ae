// One sample-rate measurement run against the audio engine: the dialog supplies its
// message loop and status line through MeasureUi, the clock is injectable.
#pragma once
#include <string>

namespace mt {

struct SndModem;
class Clock;

class MeasureUi {
public:
    virtual ~MeasureUi() = default;
    // The controls follow the measurement state (buttons pressed, edits disabled).
    virtual void Refresh() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // Waits for and handles one message (audio notifications included; a command may
    // change the measurement state). Returns false when the message loop has ended.
    virtual bool WaitAndDispatch() = 0;
};

// Runs one measurement (tx 0: receive side with the sound input, 1: transmit side with
// the sound output) inside an open sample-rate dialog (settings' Measure record).
// Returns 1 if a result was stored in the selected rate's correction, 0 if not, -1 if
// no dialog record exists or the device could not be opened. *cancel_dialog tells
// whether the operator's Cancel during the run is to end the dialog as cancelled.
int SampleRateMeasure(SndModem* snd, Clock* clock, int tx, MeasureUi* ui, bool* cancel_dialog);

}  // namespace mt
