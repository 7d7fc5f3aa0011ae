// The station's command line.
#pragma once
#include <string>
#include <vector>

namespace mt::ui {

// What --help prints.
extern const char* const kStationUsage;

struct StationOptions {
    bool wakeup = false;  // the command line is exactly "AppRunAfterWakeup"
    bool band = false;    // --band
    std::string input;    // --input FILE
    double speed = 1;     // --speed N: a recording plays N times faster
    std::string device;   // --device NAME
    bool device_given = false;
    std::string config;  // --config DIR
    // --rig MODEL, --rig-port PORT, --rig-speed BAUD: CAT control through Hamlib,
    // kept in the settings. -1 / not given: the stored values stay.
    int rig_model = -1;
    std::string rig_port;
    bool rig_port_given = false;
    int rig_speed = -1;
    std::string listen;         // --listen [ADDR:]PORT: the skimmer's spots served over telnet
    bool list_devices = false;  // --list-devices
    bool help = false, version = false;
    // Documentation pictures: after `screenshot_after` seconds of station time the
    // window (with the menu of that title open, if given) is saved and the program ends.
    std::string screenshot;
    double screenshot_after = 20;
    std::string screenshot_menu;
    int screenshot_command = 0;  // a command run just before (a slider popup, say)
};

// Parses the command line; false and *error (one line) on a usage error.
bool ParseStationOptions(const std::vector<std::string>& args, StationOptions* o, std::string* error);
// The settings folder: --config, else $XDG_CONFIG_HOME/marrowtone (or ~/.config/marrowtone).
std::string SettingsFolder(const StationOptions& o);

}  // namespace mt::ui
