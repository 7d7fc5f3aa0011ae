// The operator's settings file as the station opens and closes it.
#pragma once
#include <string>
#include <vector>

namespace mt {
class IniSettingsStore;
}

namespace mt::ui {

// The caption of the boxes that tell the operator about the settings file.
inline constexpr const char* kSettingsCaption = "Settings";

// Loads the settings at start; returns what the operator must be told (also
// printed on stderr), each in words, naming the file.
std::vector<std::string> LoadOperatorSettings(IniSettingsStore& settings);
// Writes the settings at a normal close; problems are printed on stderr.
void SaveOperatorSettings(IniSettingsStore& settings);

}  // namespace mt::ui
