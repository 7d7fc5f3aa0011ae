// Text between the command line / files and the station's UTF-16 panes, and
// received text on its way to a terminal.
#pragma once
#include <string>

namespace mt::cli {

// Text from a file or the command line, in whichever form it came:
// - UTF-8, with or without a byte-order mark; a byte that is not part of valid
//   UTF-8 is taken on its own as an 8-bit character, so 8-bit text reads as
//   before and one stray byte spoils nothing around it;
// - UTF-16 little- or big-endian with a byte-order mark, or without one when its
//   zero bytes show it; a broken unit (a lone surrogate, an odd final byte)
//   becomes U+FFFD.
// The station's in-band end marks are not taken from outside text: they become
// U+FFFD too. *replaced (if given) counts the U+FFFD put in.
std::u16string DecodeText(const std::string& bytes, int* replaced = nullptr);
// One received character as the channel log gives it ("a", "<ESC>", "\t"), made
// safe for a terminal: control characters by name (C0 as the receive display
// names them, DEL and the C1 controls likewise), never as raw codes.
std::string TerminalText(const std::u16string& log_text);

}  // namespace mt::cli
