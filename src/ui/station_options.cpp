/*
 * Turns the command-line words into a StationOptions and works out the settings folder from it.
 * ParseStationOptions walks the arguments once, checks single values on the way and combinations
 * after the walk, so the options may come in any order. No option is acted on here: the result is
 * plain fields, where -1 or a *_given flag tells an option left out from one that was given.
 * SettingsFolder reads those fields, so parsing has to come first.
 */
#include "ui/station_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/backends/ini_settings.h"
#include "skimmer/spot_server.h"
#include "ui/single_instance.h"

namespace mt::ui {

const char* const kStationUsage =
    "usage: marrowtone [--band | --input FILE [--speed N] | --device NAME] [--config DIR]\n"
    "                  [--rig MODEL [--rig-port PORT] [--rig-speed BAUD]]\n"
    "       marrowtone AppRunAfterWakeup\n"
    "  --band          a simulated band of our own stations instead of a sound card\n"
    "  --input FILE    a WAV or FLAC recording as the sound input (any rate)\n"
    "  --speed N       play the recording N times faster than real time (default 1)\n"
    "  --device NAME   the sound card of that name (or containing it); kept for later starts\n"
    "  --config DIR    the settings folder (default $XDG_CONFIG_HOME/marrowtone)\n"
    "  --rig MODEL     key and follow a rig through Hamlib (its Hamlib model number); kept\n"
    "  --rig-port PORT the rig's serial device, or host:port of rigctld or a network rig; kept\n"
    "  --rig-speed BAUD  the serial speed (0: the model's default); kept\n"
    "  --listen [ADDR:]PORT  serves the skimmer's spots over telnet, as a DX-cluster node\n"
    "                  (address 127.0.0.1 unless given; the call is the station's own)\n"
    "  --list-devices  prints the sound cards' input and output devices and ends\n"
    "  logs, exports and AutoSend use $MARROWTONE_DATA, else the documents folder + /Marrowtone\n"
    "  AppRunAfterWakeup  the running station ends any transmission and reopens its input\n";

namespace {

// A whole decimal number from lo to hi; false for anything else.
bool ParseInt(const std::string& s, int lo, int hi, int* out) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // r.ptr must reach the end, so "12a" fails although 12 was read. *out is written only after
    // these tests, so the caller's default survives a bad value.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The speeds --rig-speed accepts. ParseInt gets the largest one as its upper limit there, so a
// higher entry needs that limit raised too.
constexpr int kRigSpeeds[] = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

}  // namespace

// A failure returns at once and leaves in *o whatever earlier arguments had set, so *o is meant
// for use only after true. Fields that no argument touches keep what the caller passed in, and a
// repeated option takes its last value.
bool ParseStationOptions(const std::vector<std::string>& args, StationOptions* o, std::string* error) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            // i now stands on the value, so the loop's ++i moves on to the next option: with
            // --speed 4 --band, i goes from 1 to 2 here and --band is read at 3.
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
        } else if (a == "--listen") {
            if (!value(&o->listen)) return false;
            // Parsed only to refuse a bad value early: address and port are dropped and the text
            // itself is kept.
            std::string address;
            int port = 0;
            if (!skim::ParseListenAddress(o->listen, &address, &port, error)) {
                *error = "--listen: " + *error;
                return false;
            }
        } else if (a == "--list-devices") {
            o->list_devices = true;
        } else if (a == "--config") {
            if (!value(&o->config)) return false;
        } else if (a == "--rig") {
            if (!value(&v)) return false;
            if (!ParseInt(v, 1, 999999, &o->rig_model)) {
                *error = "--rig: \"" + v + "\" is not a Hamlib model number (rigctl -l lists them)";
                return false;
            }
        } else if (a == "--rig-port") {
            if (!value(&o->rig_port)) return false;
            o->rig_port_given = true;
            // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative where
            // char is signed and so passing for control characters.
            if (o->rig_port.size() > 200 || std::any_of(o->rig_port.begin(), o->rig_port.end(), [](char c) {
                    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                })) {
                *error = "--rig-port: \"" + o->rig_port + "\" is no serial device or host:port";
                return false;
            }
        } else if (a == "--rig-speed") {
            if (!value(&v)) return false;
            int baud = -1;
            // The range alone is not enough: 14400 lies within it but is not in the table, so it
            // is refused.
            if (!ParseInt(v, 0, 460800, &baud) ||
                std::find(std::begin(kRigSpeeds), std::end(kRigSpeeds), baud) == std::end(kRigSpeeds)) {
                *error = "--rig-speed: \"" + v + "\" is not a serial speed (1200 ... 115200, or 0 for the rig's own)";
                return false;
            }
            o->rig_speed = baud;
        } else if (a == "--speed") {
            if (!value(&v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // *end catches trailing text such as "2x". An empty value gives 0 and is refused, and
            // so is NaN, because !(s > 0) is true for it where s <= 0 would be false.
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
    // Each bool adds 0 or 1: --band with --input FILE makes 2 and is refused, one alone makes 1.
    if (o->band + !o->input.empty() + o->device_given > 1) {
        *error = "--band, --input and --device exclude each other";
        return false;
    }
    // Speed 0 is a real choice, so "not given" is -1 and the test is >= 0.
    if ((o->rig_port_given || o->rig_speed >= 0) && o->rig_model < 0) {
        *error = "--rig-port and --rig-speed need --rig MODEL";
        return false;
    }
    return true;
}

std::string SettingsFolder(const StationOptions& o) {
    if (!o.config.empty()) return o.config;
    // This is the path of the ini file, so it is cut at the last slash: /a/b/x.ini gives /a/b, and
    // a bare file name gives the current folder.
    std::string ini = IniSettingsStore::DefaultPath();
    size_t slash = ini.rfind('/');
    return slash == std::string::npos ? std::string(".") : ini.substr(0, slash);
}

}  // namespace mt::ui
