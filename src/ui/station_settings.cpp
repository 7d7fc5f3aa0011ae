#include "ui/station_settings.h"

#include <cstdio>

#include "platform/backends/ini_settings.h"

namespace mt::ui {

namespace {
void Line(const std::string& s) { std::fprintf(stderr, "marrowtone: %s\n", s.c_str()); }
}  // namespace

std::vector<std::string> LoadOperatorSettings(IniSettingsStore& settings) {
    settings.Load();
    for (const std::string& p : settings.Problems()) Line(p + " (ignored)");
    return {};
}

void SaveOperatorSettings(IniSettingsStore& settings) {
    if (!settings.Save())
        for (const std::string& p : settings.Problems()) Line(p);
}

}  // namespace mt::ui
