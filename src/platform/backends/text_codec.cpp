/*
 * Converts text on its way in and out: incoming bytes go to the shared decoder, and received
 * characters become strings that put no control code but tab and newline on a terminal.
 */
#include "platform/backends/text_codec.h"

#include "aids/utf.h"

namespace mt::cli {

namespace {

// Indexed by code minus 0x80, so the order matters: 0x85 gives entry 5, "<NEL>".
const char* const kC1Names[32] = {
    "<PAD>", "<HOP>", "<BPH>", "<NBH>", "<IND>", "<NEL>", "<SSA>", "<ESA>", "<HTS>", "<HTJ>", "<VTS>",
    "<PLD>", "<PLU>", "<RI>",  "<SS2>", "<SS3>", "<DCS>", "<PU1>", "<PU2>", "<STS>", "<CCH>", "<MW>",
    "<SPA>", "<EPA>", "<SOS>", "<SGC>", "<SCI>", "<CSI>", "<ST>",  "<OSC>", "<PM>",  "<APC>",
};

}  // namespace

std::u16string DecodeText(const std::string& bytes, int* replaced) { return DecodeTextBytes(bytes, replaced); }

std::string TerminalText(const std::u16string& log_text) {
    // An empty string also lands here and comes back empty.
    if (log_text.size() != 1) {
        // Control characters arrive by name ("<ESC>"); anything else is passed on
        // only if it is plain printable ASCII.
        for (char16_t c : log_text)
            if (c < 0x20 || c > 0x7E) return "";
        return std::string(log_text.begin(), log_text.end());
    }
    char16_t c = log_text[0];
    if (c == u'\t' || c == u'\n') return std::string(1, char(c));
    // Other raw C0 codes, carriage return included, are dropped.
    if (c < 0x20) return "";
    if (c == 0x7F) return "<DEL>";
    if (c >= 0x80 && c < 0xA0) return kC1Names[c - 0x80];
    return Utf8FromUtf16(log_text);
}

}  // namespace mt::cli
