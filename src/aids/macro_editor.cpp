/*
 * Edits one macro through two plain strings that stand between the table and the dialog. The
 * constructor and SetModeDependent fill them by Refill, and Ok writes them back. Selected picks
 * the mode's entry or the general one from mode_dependent_, so that flag must be set before Refill
 * or Ok reaches it.
 */
#include "aids/macro_editor.h"

namespace mt {

namespace {

MacroEntry g_none;  // the target of an editor opened with a bad index or mode

MacroString FromEdit(const std::u16string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

}  // namespace

MacroEditor::MacroEditor(MacroTable* table, int index, int mode) : table_(table), index_(index), mode_(mode) {
    mode_dependent_ = MacroHasModeEntry(table_, index_, mode_);
    Refill();
}

std::string MacroEditor::CheckBoxText() const {
    const char* n = ModeName(mode_);
    return std::string("Mode Dependent: ") + (n ? n : "");
}

MacroEntry& MacroEditor::Selected() {
    // The shared dummy is emptied at every request, so an invalid index shows blank edits.
    if (!table_ || index_ < 0 || index_ >= kMacroCount) return g_none = MacroEntry{};
    Macro& m = table_->Macros[index_];
    if (mode_dependent_ && mode_ >= 0 && mode_ < kModeCount) return m.ByMode[mode_];
    return m.General;
}

void MacroEditor::Refill() {
    const MacroEntry& e = Selected();
    name = e.Name.value_or(u"");
    text = e.Text.value_or(u"");
}

void MacroEditor::SetModeDependent(bool on) {
    mode_dependent_ = on && mode_ >= 0 && mode_ < kModeCount;
    if (mode_dependent_ && table_ && index_ >= 0 && index_ < kMacroCount) {
        Macro& m = table_->Macros[index_];
        MacroEntry& own = m.ByMode[mode_];
        if (!own.Name) own.Name = m.General.Name;
        if (!own.Text) own.Text = m.General.Text;
    }
    Refill();
}

void MacroEditor::Ok() {
    if (!table_ || index_ < 0 || index_ >= kMacroCount) return;
    Macro& m = table_->Macros[index_];
    // MacroEntryFor prefers a mode entry, so one left here would hide the general text stored
    // below.
    if (!mode_dependent_ && mode_ >= 0 && mode_ < kModeCount) m.ByMode[mode_] = MacroEntry{};
    MacroEntry& e = Selected();
    e.Name = FromEdit(name);
    e.Text = FromEdit(text);
}

}  // namespace mt
