// The twelve macros. Each has a general name and text and, for any mode, a
// mode-specific name and text that replace them while the active channel runs
// that mode. Stored in the settings group "Macros": a subgroup per macro number
// ("Macros\3") with the values Name and Text, and below it a subgroup per mode
// name ("Macros\3\PSK") with that mode's Name and Text.
#pragma once
#include <optional>
#include <string>

#include "common/modes.h"

namespace mt {

class SettingsStore;

inline constexpr int kMacroCount = 12;

// A string that may be absent (absent and empty are different: an absent name
// shows as "No name").
using MacroString = std::optional<std::u16string>;

struct MacroEntry {
    MacroString Name, Text;
    bool Present() const { return Name.has_value() || Text.has_value(); }
};

struct Macro {
    MacroEntry General;
    MacroEntry ByMode[kModeCount];  // in mode order
};

struct MacroTable {
    Macro Macros[kMacroCount];  // index 0..11 (numbers 1..12 to the user)
};

// The settings group of the macros.
inline constexpr const char* kMacroGroup = "Macros";

void MacroClear(MacroTable* t);
// Replaces everything by the nine default macros (no mode entries).
void MacroLoadDefaults(MacroTable* t);
// Loads the table; without any stored macros, the defaults.
void MacroLoad(MacroTable* t, const SettingsStore* store);
// Writes the table into the store (not yet to disk): what is written is exactly
// the table, so emptied strings, emptied macros and macros with only mode entries
// load back as they are now.
void MacroSave(const MacroTable* t, SettingsStore* store);

// Whether macro `index` has an entry of its own for the mode.
bool MacroHasModeEntry(const MacroTable* t, int index, int mode);
// The entry that applies in the mode: the mode's entry when there is one, else
// the general one. nullptr for a bad index.
const MacroEntry* MacroEntryFor(const MacroTable* t, int index, int mode);

}  // namespace mt
