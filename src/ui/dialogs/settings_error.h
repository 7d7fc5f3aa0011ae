// What the operator is told when an editor's OK could not write the settings file.
#pragma once

namespace mt {
struct Aids;
}

namespace mt::ui {

// An error box through the station's host: the change is kept in memory and
// written again when the station closes. Nothing without settings or a host.
void ReportSettingsNotWritten(mt::Aids* aids);

}  // namespace mt::ui
