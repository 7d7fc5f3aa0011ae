// The text decoder on arbitrary bytes: the end marks never come out of it, and
// what it gives, written for a terminal, holds no control codes.
#include <cstdint>
#include <string>

#include "aids/utf.h"
#include "engine/channel.h"
#include "platform/backends/text_codec.h"

namespace {

bool SafeForTerminal(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < s.size() && (unsigned char)s[i + 1] >= 0x80 && (unsigned char)s[i + 1] < 0xA0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int replaced = -1;
    std::u16string text = mt::cli::DecodeText(bytes, &replaced);
    if (replaced < 0) __builtin_trap();
    for (char16_t c : text) {
        if (c == 0 || c == mt::RxMark || c == mt::RxClearMark) __builtin_trap();  // never sent
        if (!SafeForTerminal(mt::cli::TerminalText(std::u16string(1, c)))) __builtin_trap();
    }
    // UTF-8 out and back in gives the same characters (no mark, so nothing is replaced).
    std::string utf8 = mt::Utf8FromUtf16(text);
    std::u16string again = mt::cli::DecodeText("\xEF\xBB\xBF" + utf8);
    bool lone_surrogate = false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool high = text[i] >= 0xD800 && text[i] < 0xDC00, low = text[i] >= 0xDC00 && text[i] < 0xE000;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            ++i;
        else if (high || low)
            lone_surrogate = true;
    }
    if (!lone_surrogate && again != text) __builtin_trap();
    return 0;
}
