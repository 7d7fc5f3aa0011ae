/*
 * Builds the Macros menu for one mode from the macro table. MacroBuildMenu asks MacroMenuLabel
 * about each macro and uses the answer twice, for an edit item in any case and for a run item when
 * the macro is runnable. The Edit submenu is filled on the side and moved in after the loop, so
 * the run items stand first.
 */
#include "aids/macro_menu.h"

#include "aids/aids_commands.h"
#include "aids/utf.h"

namespace mt {

namespace {

std::string ItemText(int index, const std::u16string& label) {
    std::string text = "&";
    text += std::to_string(index + 1);
    text += ": ";
    text += Utf8FromUtf16(label);
    return text;
}

}  // namespace

MacroLabel MacroMenuLabel(const MacroTable* t, int index, int mode) {
    MacroLabel out;
    if (!t || index < 0 || index >= kMacroCount) return out;
    const Macro& m = t->Macros[index];
    const MacroEntry* own = (mode >= 0 && mode < kModeCount) ? &m.ByMode[mode] : nullptr;
    // A mode name hides the general entry altogether: without a mode text the macro is not
    // runnable, even if a general text exists.
    if (own && own->Name) {
        out.label = *own->Name;
        out.runnable = own->Text.has_value();
    } else if (own && own->Text) {
        out.label = u"No name";
    } else {
        out.label = m.General.Name ? *m.General.Name : u"No name";
        out.runnable = m.General.Name.has_value() && m.General.Text.has_value();
    }
    return out;
}

void MacroBuildMenu(const MacroTable* t, int mode, MenuSet set, Menu* menu) {
    if (!menu) return;
    menu->items.clear();
    const bool receiving = set == MenuSet::Receive;
    MenuItem edit = MenuItem::Submenu("&Edit");
    edit.enabled = receiving;
    for (int i = 0; i < kMacroCount; ++i) {
        MacroLabel l = MacroMenuLabel(t, i, mode);
        MenuItem e = MenuItem::Command(ItemText(i, l.label), kCmdMacroEditFirst + i);
        e.enabled = receiving;
        // The run item names its key in the tab part, the edit item its Ctrl+key.
        e.text += "\tCtrl+F" + std::to_string(i + 1);
        edit.items.push_back(std::move(e));
        // Key and command follow the macro's index, not its place in the menu: with macro 2 left
        // out, macro 3 is still F3 and kCmdMacroRunFirst + 2.
        if (l.runnable)
            menu->items.push_back(
                MenuItem::Command(ItemText(i, l.label) + "\tF" + std::to_string(i + 1), kCmdMacroRunFirst + i));
    }
    MenuItem defaults = MenuItem::Command(CommandLabel(Command::MacroLoadDefaults), kCmdMacroLoadDefaults);
    defaults.enabled = receiving;
    edit.items.push_back(std::move(defaults));
    menu->items.push_back(MenuItem::Separator());
    menu->items.push_back(std::move(edit));
    menu->items.push_back(MenuItem::Command(CommandLabel(Command::MacroSendFile), kCmdMacroSendFile));
}

}  // namespace mt
