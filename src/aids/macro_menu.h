// The Macros menu as plain data, built for the active channel's mode: run items
// (F1..F12), the "&Edit" submenu (Ctrl+F1..F12) with "&Load defaults", and
// "Send &file".
#pragma once
#include <string>

#include "aids/macro_table.h"
#include "common/menu_model.h"

namespace mt {

// The label macro `index` shows in mode `mode`, and whether it has a run item.
struct MacroLabel {
    std::u16string label;
    bool runnable = false;
};
MacroLabel MacroMenuLabel(const MacroTable* t, int index, int mode);

// Replaces menu->items. mode is the active channel's mode; in the transmitting
// and stopping sets the Edit submenu and its items are disabled.
void MacroBuildMenu(const MacroTable* t, int mode, MenuSet set, Menu* menu);

}  // namespace mt
