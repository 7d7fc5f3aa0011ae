#include "ui/station_settings.h"

#include <cstdio>

#include "platform/backends/ini_settings.h"

namespace mt::ui {

namespace {
void Line(const std::string& s) { std::fprintf(stderr, "marrowtone: %s\n", s.c_str()); }
}  // namespace

std::vector<std::string> LoadOperatorSettings(IniSettingsStore& settings) {
    std::vector<std::string> notes;
    settings.Load();
    const std::string& path = settings.Path();
    if (settings.Unusable()) {
        // Kept under another name before anything is written in its place.
        const std::string why = settings.UnusableReason();
        std::string moved_to, error;
        if (settings.MoveAside(&moved_to, &error))
            notes.push_back("The settings file " + path + " could not be read (" + why + "). It has been kept as " +
                            moved_to +
                            "; the station starts with default settings and writes a new settings file when it "
                            "closes.");
        else
            notes.push_back("The settings file " + path + " could not be read (" + why +
                            ") and could not be moved aside (" + error +
                            "). The station starts with default settings and will not save over it.");
    } else if (settings.BadLines() > 0) {
        const std::vector<std::string>& p = settings.Problems();
        notes.push_back(std::to_string(settings.BadLines()) + (settings.BadLines() == 1 ? " line" : " lines") +
                        " of the settings file " + path + " could not be understood and " +
                        (settings.BadLines() == 1 ? "was" : "were") + " ignored" +
                        (p.empty() ? std::string(".") : " (the first: " + p.front() + ")."));
    }
    for (const std::string& n : notes) Line(n);
    return notes;
}

void SaveOperatorSettings(IniSettingsStore& settings) {
    if (!settings.Save())
        for (const std::string& p : settings.Problems()) Line(p);
}

}  // namespace mt::ui
