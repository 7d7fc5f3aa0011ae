// The station's menus as plain data. The core builds them from the station's state
// (menu set, active channel, subsystems); a front end renders them (the Qt station
// into a QMenuBar) and sends every triggered item's command back to the core's
// command handler. Nothing of a rendered menu is kept: it is rebuilt from the model.
#pragma once
#include <string>
#include <vector>

#include "platform/host.h"

namespace mt {

struct MenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    // UTF-8. '&' marks the access key ("&&" a literal ampersand); a '\t' separates the
    // right-aligned part ("&Mode:\tPSK").
    std::string text;
    int command = 0;      // 0 for separators and submenus
    bool enabled = true;  // false: cannot be chosen
    bool greyed = false;  // drawn greyed (implies not enabled)
    bool checked = false;
    bool radio = false;           // the check is a radio mark (one of a group)
    std::vector<MenuItem> items;  // a submenu's items

    bool Selectable() const { return enabled && !greyed; }

    static MenuItem Command(std::string text, int command) {
        MenuItem m;
        m.text = std::move(text);
        m.command = command;
        return m;
    }
    static MenuItem Separator() {
        MenuItem m;
        m.kind = Kind::Separator;
        return m;
    }
    static MenuItem Submenu(std::string text, std::vector<MenuItem> items = {}) {
        MenuItem m;
        m.kind = Kind::Submenu;
        m.text = std::move(text);
        m.items = std::move(items);
        return m;
    }
};

struct Menu {
    std::string title;  // "&Tools", "&Channels", "&Modem", "M&acros", "C&AT"
    std::vector<MenuItem> items;
};

// The tool button beside the menus: its command and which of the three images it shows.
struct ToolButtonModel {
    int command = 0;  // Command::Send, TxStop or TxKill
    int image = 1;    // 0 stop, 1 send, 2 kill
};

struct MenuBarModel {
    MenuSet set = MenuSet::Receive;
    std::vector<Menu> menus;  // the five popups, in order
    ToolButtonModel button;
};

// Finds the item with this command anywhere in the menu (depth first); nullptr if none.
inline const MenuItem* FindMenuCommand(const std::vector<MenuItem>& items, int command) {
    for (const MenuItem& m : items) {
        if (m.kind == MenuItem::Kind::Command && m.command == command) return &m;
        if (m.kind == MenuItem::Kind::Submenu)
            if (const MenuItem* f = FindMenuCommand(m.items, command)) return f;
    }
    return nullptr;
}

}  // namespace mt
