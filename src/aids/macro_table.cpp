/*
 * Keeps the macro table and moves it to and from the settings store. MacroLoad fills it from the
 * stored groups or falls back to the defaults, and MacroSave writes it back whole. MacroEntryFor
 * chooses between a macro's mode entry and its general one. Absent strings stay distinct from
 * empty ones throughout, because presence alone decides which entry applies.
 */
#include "aids/macro_table.h"

#include "aids/utf.h"
#include "platform/settings_store.h"

namespace mt {

namespace {

struct DefaultMacro {
    const char16_t* name;
    const char16_t* text;
};

// Entry i goes to macro i, so macros 10 to 12 stay empty after loading the defaults.
const DefaultMacro kDefaults[9] = {
    {u"CQ", u"$tx\r\ncq cq cq de $mycall $mycall $mycall pse k\r\n$rxandclear"},
    {u"Call 3", u"$tx\r\n$call $call $call de $mycall $mycall $mycall k$rxandclear"},
    {u"Call", u"$tx\r\n$call de $mycall"},
    {u"BTU", u"btu $call de $mycall k\r\n$rx"},
    {u"Signoff", u"73 $call de $mycall sk\r\n$rx"},
    {u"Brag", u"The equipment is as follows:\r\n$ver\r\n"},
    {u"Time", u"$utctime"},
    {u"Date", u"$utcdate"},
    {u"T/R", u"$txtoggle"},
};

// The group marker: its presence says the table has been stored, so an operator
// who emptied every macro does not get the defaults back.
constexpr const char* kStoredMarker = "Count";

// Groups count from 1 while indexes count from 0: index 2 is "Macros\3".
std::string MacroGroup(int index) { return std::string(kMacroGroup) + "\\" + std::to_string(index + 1); }

// Needs a valid mode, since the name is appended without a null check.
std::string ModeGroup(int index, int mode) { return MacroGroup(index) + "\\" + ModeName(mode); }

MacroString Read(const SettingsStore* store, const std::string& group, const char* name) {
    auto v = store->GetString(group, name);
    if (!v) return std::nullopt;
    return Utf16FromUtf8(*v);
}

void ReadEntry(const SettingsStore* store, const std::string& group, MacroEntry* e) {
    e->Name = Read(store, group, "Name");
    e->Text = Read(store, group, "Text");
}

// Absent strings are skipped, not erased, so this gives a true copy only after MacroSave has
// deleted the old group.
void WriteEntry(SettingsStore* store, const std::string& group, const MacroEntry& e) {
    if (e.Name) store->SetString(group, "Name", Utf8FromUtf16(*e.Name));
    if (e.Text) store->SetString(group, "Text", Utf8FromUtf16(*e.Text));
}

// Subgroups are checked too, so macros stored without the marker still count and are not replaced
// by defaults.
bool AnythingStored(const SettingsStore* store) {
    if (store->HasGroup(kMacroGroup)) return true;
    for (int i = 0; i < kMacroCount; ++i) {
        if (store->HasGroup(MacroGroup(i))) return true;
        for (int m = 0; m < kModeCount; ++m)
            if (store->HasGroup(ModeGroup(i, m))) return true;
    }
    return false;
}

}  // namespace

void MacroClear(MacroTable* t) {
    for (Macro& m : t->Macros) m = Macro{};
}

void MacroLoadDefaults(MacroTable* t) {
    MacroClear(t);
    for (int i = 0; i < 9; ++i) {
        t->Macros[i].General.Name = kDefaults[i].name;
        t->Macros[i].General.Text = kDefaults[i].text;
    }
}

void MacroLoad(MacroTable* t, const SettingsStore* store) {
    MacroClear(t);
    if (!store || !AnythingStored(store)) {
        MacroLoadDefaults(t);
        return;
    }
    for (int i = 0; i < kMacroCount; ++i) {
        ReadEntry(store, MacroGroup(i), &t->Macros[i].General);
        for (int m = 0; m < kModeCount; ++m) ReadEntry(store, ModeGroup(i, m), &t->Macros[i].ByMode[m]);
    }
}

void MacroSave(const MacroTable* t, SettingsStore* store) {
    if (!store) return;
    // Rewritten from scratch: a string or a macro emptied since the last save must
    // not come back at the next start.
    store->DeleteGroup(kMacroGroup);
    // Must follow the deletion, which would remove the marker. With all macros empty it is the
    // only value written.
    store->SetDword(kMacroGroup, kStoredMarker, kMacroCount);
    for (int i = 0; i < kMacroCount; ++i) {
        const Macro& m = t->Macros[i];
        WriteEntry(store, MacroGroup(i), m.General);
        for (int mode = 0; mode < kModeCount; ++mode) WriteEntry(store, ModeGroup(i, mode), m.ByMode[mode]);
    }
}

// An invalid mode counts as having no entry, so MacroEntryFor then returns the general one.
bool MacroHasModeEntry(const MacroTable* t, int index, int mode) {
    if (!t || index < 0 || index >= kMacroCount || mode < 0 || mode >= kModeCount) return false;
    return t->Macros[index].ByMode[mode].Present();
}

const MacroEntry* MacroEntryFor(const MacroTable* t, int index, int mode) {
    if (!t || index < 0 || index >= kMacroCount) return nullptr;
    // The mode's entry replaces the general one as a whole. If it holds only a name, the caller
    // gets an absent Text, not the general text.
    if (MacroHasModeEntry(t, index, mode)) return &t->Macros[index].ByMode[mode];
    return &t->Macros[index].General;
}

}  // namespace mt
