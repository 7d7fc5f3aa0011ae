// UTF-8 (the settings file, menu texts) to and from the UTF-16 text of panes,
// macros and QSO fields.
#pragma once
#include <string>

namespace mt {

// Invalid or truncated sequences become U+FFFD, so any stored text loads.
std::u16string Utf16FromUtf8(const std::string& s);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(const std::u16string& s);
// Text of a file the station reads (a file to send, an AutoSend drop, a CLI
// --text-file), in whichever form it came:
// - a byte-order mark is honoured (UTF-8, UTF-16LE, UTF-16BE) and not part of the text;
// - without one, UTF-16 of even length whose zero bytes show it (mostly-Latin text
//   has a zero in most high bytes); a short ASCII file is never taken as UTF-16;
// - otherwise UTF-8, where a byte that is not part of valid UTF-8 is taken on its
//   own as an 8-bit character, so 8-bit text reads as before;
// - a broken UTF-16 unit becomes U+FFFD, as do the station's in-band end marks;
//   a NUL is dropped (it is never sent).
// *replaced (if given) counts the U+FFFD put in.
std::u16string DecodeTextBytes(const std::string& bytes, int* replaced = nullptr);
// ASCII text (names, formats) as UTF-16.
std::u16string WidenAscii(const std::string& s);

}  // namespace mt
