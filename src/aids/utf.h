// UTF-8 (the settings file, menu texts) to and from the UTF-16 text of panes,
// macros and QSO fields.
#pragma once
#include <string>

namespace mt {

// Invalid or truncated sequences become U+FFFD, so any stored text loads.
std::u16string Utf16FromUtf8(const std::string& s);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(const std::u16string& s);
// ASCII text (names, formats) as UTF-16.
std::u16string WidenAscii(const std::string& s);

}  // namespace mt
