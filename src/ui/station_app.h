// The station program as a whole: command line, settings folder, single instance,
// sound device (a sound card, the simulated band or a recording), the runtime and
// the main window. main() only calls RunStation; tests start the program itself.
#pragma once
#include <string>
#include <vector>

namespace mt::ui {

struct StationOptions {
    bool wakeup = false;          // the command line is exactly "AppRunAfterWakeup"
    bool band = false;            // --band
    std::string input;            // --input FILE
    double speed = 1;             // --speed N: a recording plays N times faster
    std::string device;           // --device NAME
    bool device_given = false;
    std::string config;           // --config DIR
    bool help = false, version = false;
};

// Parses the command line; false and *error (one line) on a usage error.
bool ParseStationOptions(const std::vector<std::string>& args, StationOptions* o, std::string* error);
// The settings folder: --config, else $XDG_CONFIG_HOME/marrowtone (or ~/.config/marrowtone).
std::string SettingsFolder(const StationOptions& o);

// The whole program; returns the exit code.
int RunStation(int argc, char** argv);

}  // namespace mt::ui
