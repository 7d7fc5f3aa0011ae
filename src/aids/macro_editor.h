// The "Macro Editor" dialog's logic: what it shows, what the "Mode dependent" box
// does and what OK stores. The dialog itself only renders this model: a name edit,
// a text edit and the check box.
#pragma once
#include <string>

#include "aids/macro_table.h"

namespace mt {

class MacroEditor {
  public:
    // Opens macro `index` (0..11) for the active channel's mode.
    MacroEditor(MacroTable* table, int index, int mode);

    std::string Caption() const { return "Macro Editor"; }
    // "Mode Dependent: PSK" for the mode the editor was opened in.
    std::string CheckBoxText() const;
    bool ModeDependent() const { return mode_dependent_; }
    // What the edits show; the dialog writes the operator's typing back here.
    std::u16string name, text;

    // Ticking selects the mode entry and fills whichever of its name and text is
    // absent with the general one, in the table at once (the copy stays even if
    // the dialog is cancelled). Unticking selects the general entry. Either way
    // the edits are refilled from the selected entry, discarding unsaved typing.
    void SetModeDependent(bool on);
    // OK: stores the edits into the selected entry (an empty edit makes the string
    // absent); with the box clear the mode entry for this mode is released.
    void Ok();
    // Cancel stores nothing.
    void Cancel() {}

  private:
    void Refill();
    MacroEntry& Selected();

    MacroTable* table_;
    int index_, mode_;
    bool mode_dependent_ = false;
};

}  // namespace mt
