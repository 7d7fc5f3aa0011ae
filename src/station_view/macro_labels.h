// What a macro button shows: the macro's name as the Macros menu has it for the
// active mode, cut to its first line, or to its first words when that line is long.
#pragma once
#include <string>

#include "aids/macro_table.h"

namespace mt {

// Longest button label in characters before it is cut at a word (or hard) with "…".
inline constexpr int kMacroButtonChars = 14;

struct MacroButtonLabel {
    std::u16string label;   // never empty for a runnable macro
    bool runnable = false;  // the macro has a run item in the Macros menu
};

MacroButtonLabel MacroButtonLabelFor(const MacroTable* t, int index, int mode);
// The cut itself: the text before the first line break, spaces trimmed; past
// max_chars the first whole words that fit (or the first max_chars characters) and "…".
std::u16string ShortMacroName(const std::u16string& name, int max_chars = kMacroButtonChars);

}  // namespace mt
