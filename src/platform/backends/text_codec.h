// Text between the command line / files and the station's UTF-16 panes, and
// received text on its way to a terminal.
#pragma once
#include <string>

namespace mt::cli {

// Text from a file or the command line: the station's one decoder (DecodeTextBytes).
std::u16string DecodeText(const std::string& bytes, int* replaced = nullptr);
// One received character as the channel log gives it ("a", "<ESC>", "\t"), made
// safe for a terminal: control characters by name (C0 as the receive display
// names them, DEL and the C1 controls likewise), never as raw codes.
std::string TerminalText(const std::u16string& log_text);

}  // namespace mt::cli
