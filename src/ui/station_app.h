// The station program as a whole: command line, settings folder, single instance,
// sound device (a sound card, the simulated band or a recording), the runtime and
// the main window. main() only calls RunStation; tests start the program itself.
#pragma once
#include <string>
#include <vector>

#include "ui/station_options.h"

namespace mt {
class StationRuntime;
struct BandStation;
}  // namespace mt

namespace mt::ui {

// On the simulated band every station gets a channel of its own, so a first start
// shows them all; channel 0 (BPSK31 at 1500 Hz) listens to the first.
void OpenBandChannels(StationRuntime& rt, const std::vector<BandStation>& stations);

// The whole program; returns the exit code.
int RunStation(int argc, char** argv);

}  // namespace mt::ui
