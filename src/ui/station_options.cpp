#include "ui/station_options.h"

#include <cstdlib>

#include "platform/backends/ini_settings.h"
#include "ui/single_instance.h"

namespace mt::ui {

const char* const kStationUsage =
    "usage: marrowtone [--band | --input FILE [--speed N] | --device NAME] [--config DIR]\n"
    "       marrowtone AppRunAfterWakeup\n"
    "  --band          a simulated band of our own stations instead of a sound card\n"
    "  --input FILE    a WAV or FLAC recording as the sound input (any rate)\n"
    "  --speed N       play the recording N times faster than real time (default 1)\n"
    "  --device NAME   the sound card of that name (or containing it); kept for later starts\n"
    "  --config DIR    the settings folder (default $XDG_CONFIG_HOME/marrowtone)\n"
    "  --list-devices  prints the sound cards' input and output devices and ends\n"
    "  logs, exports and AutoSend use $MARROWTONE_DATA, else the documents folder + /Marrowtone\n"
    "  AppRunAfterWakeup  the running station ends any transmission and reopens its input\n";

bool ParseStationOptions(const std::vector<std::string>& args, StationOptions* o, std::string* error) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--band") {
            o->band = true;
        } else if (a == "--input") {
            if (!value(&o->input)) return false;
        } else if (a == "--device") {
            if (!value(&o->device)) return false;
            o->device_given = true;
        } else if (a == "--list-devices") {
            o->list_devices = true;
        } else if (a == "--config") {
            if (!value(&o->config)) return false;
        } else if (a == "--speed") {
            if (!value(&v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (!end || *end || !(s > 0) || s > 1000) {
                *error = "--speed: \"" + v + "\" is not a number from 0 to 1000";
                return false;
            }
            o->speed = s;
        } else if (a == "--screenshot") {
            if (!value(&o->screenshot)) return false;
        } else if (a == "--screenshot-menu") {
            if (!value(&o->screenshot_menu)) return false;
        } else if (a == "--screenshot-command") {
            if (!value(&v)) return false;
            o->screenshot_command = std::atoi(v.c_str());
        } else if (a == "--screenshot-after") {
            if (!value(&v)) return false;
            o->screenshot_after = std::strtod(v.c_str(), nullptr);
        } else if (a == kWakeupRequest) {
            o->wakeup = true;
        } else if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--version") {
            o->version = true;
        } else {
            *error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (o->band + !o->input.empty() + o->device_given > 1) {
        *error = "--band, --input and --device exclude each other";
        return false;
    }
    return true;
}

std::string SettingsFolder(const StationOptions& o) {
    if (!o.config.empty()) return o.config;
    std::string ini = IniSettingsStore::DefaultPath();
    size_t slash = ini.rfind('/');
    return slash == std::string::npos ? std::string(".") : ini.substr(0, slash);
}

}  // namespace mt::ui
