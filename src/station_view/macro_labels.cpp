#include "station_view/macro_labels.h"

#include "aids/macro_menu.h"

#include <cstdio>

namespace mt {

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(const std::u16string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

}  // namespace

std::u16string ShortMacroName(const std::u16string& name, int max_chars) {
    const size_t end = name.find_first_of(u"\r\n");
    std::u16string line = Trim(name.substr(0, end));
    if (max_chars < 1 || line.size() <= size_t(max_chars)) return line;
    // The words that fit whole; a first word too long for the button is cut.
    size_t cut = line.rfind(u' ', size_t(max_chars));
    if (cut == std::u16string::npos || cut == 0) cut = size_t(max_chars);
    std::u16string out = Trim(line.substr(0, cut));
    out.push_back(u'\u2026');
    return out;
}

MacroButtonLabel MacroButtonLabelFor(const MacroTable* t, int index, int mode) {
    MacroButtonLabel out;
    const MacroLabel l = MacroMenuLabel(t, index, mode);
    out.runnable = l.runnable;
    out.label = ShortMacroName(l.label);
    if (out.label.empty()) {
        // A blank name still needs a face: its F-key.
        char key[8];
        const int n = std::snprintf(key, sizeof key, "F%d", index + 1);
        out.label.assign(key, key + (n > 0 ? n : 0));
    }
    return out;
}

}  // namespace mt
