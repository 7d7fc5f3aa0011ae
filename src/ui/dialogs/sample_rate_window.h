// The "Sample Rate correction" dialog over the sample-rate logic: the device rate,
// the two corrections of the selected rate, and the three-minute measurement of
// the card's clock against the monotonic clock, driven by a timer from the event
// loop (the audio engine counts buffers through its ordinary events meanwhile).
#pragma once
#include <QWidget>
#include <functional>

#include "ui/dialogs/dialog_builder.h"

namespace mt {
struct SndModem;
class Clock;
}  // namespace mt

namespace mt::ui {

inline constexpr int kSrIdProgress = 105;
// How often a running measurement is looked at, in milliseconds.
inline constexpr int kMeasureTickMs = 200;

DialogBuilder SampleRateTemplate();

// Opens the dialog modal to parent without waiting. The resamplers are freed while
// it is open and built again from the settings when it closes (Cancel restores
// the settings it opened with). `closed` then runs with whether OK was chosen.
// Without a clock the measure buttons are disabled. nullptr (and no `closed`)
// when the dialog's record cannot be made.
BuiltDialog* OpenSampleRateDialog(SndModem* snd, Clock* clock, QWidget* parent, std::function<void(bool ok)> closed);

}  // namespace mt::ui
