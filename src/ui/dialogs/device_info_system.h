// Gathers the Device Info report's inputs from the running machine: uname, the
// clocks, sysconf and /proc/cpuinfo, Qt's screens and palette, and every sound
// device PortAudio can describe with the formats it accepts.
#pragma once
#include "ui/dialogs/device_report.h"

class QWidget;

namespace mt::ui {

// with_sound false leaves the sound devices out (the sound system is not started).
DeviceReportInputs GatherDeviceReport(const QWidget* for_palette, bool with_sound = true);

}  // namespace mt::ui
