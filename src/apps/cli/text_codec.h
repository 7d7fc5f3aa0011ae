// Text between the command line / files and the station's UTF-16 panes.
#pragma once
#include <string>

namespace mt::cli {

// UTF-8 when the bytes are valid UTF-8, otherwise each byte as one character (8-bit text).
// A UTF-16 little-endian file with its byte-order mark is read as such.
std::u16string DecodeText(const std::string& bytes);
// UTF-8 for the terminal.
std::string EncodeUtf8(const std::u16string& text);

}  // namespace mt::cli
