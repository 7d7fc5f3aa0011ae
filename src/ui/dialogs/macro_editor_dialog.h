// The "Macro Editor" dialog over the MacroEditor model: a name edit, the macro
// text with the list of the $ variables beside it (object name "MacroVariables"),
// and the "Mode Dependent: <mode>" box.
#pragma once
#include <QWidget>
#include <functional>

#include "ui/dialogs/dialog_builder.h"

namespace mt {
struct Aids;
}

namespace mt::ui {

// Control ids.
inline constexpr int kMacroIdLabel = 101;
inline constexpr int kMacroIdName = 102;
inline constexpr int kMacroIdText = 103;
inline constexpr int kMacroIdModeDependent = 104;

// The dialog's template.
DialogBuilder MacroEditorTemplate();

// Opens the editor for macro `index` (0..11) in the active channel's `mode`,
// modal to parent, without waiting. OK stores into the table and writes the
// settings; `closed` then runs with whether OK was chosen.
BuiltDialog* OpenMacroEditor(Aids* aids, int index, int mode, QWidget* parent, std::function<void(bool ok)> closed);

}  // namespace mt::ui
