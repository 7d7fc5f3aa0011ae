#include "apps/cli/text_codec.h"

#include "aids/utf.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "engine/channel.h"

namespace mt::cli {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

enum class Encoding { Utf8, Utf16Le, Utf16Be };

// Which encoding the bytes are in and where the text starts (after a byte-order mark).
Encoding Detect(const std::string& b, size_t* start) {
    auto byte = [&](size_t i) { return (unsigned char)b[i]; };
    *start = 0;
    if (b.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        *start = 3;
        return Encoding::Utf8;
    }
    if (b.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        *start = 2;
        return Encoding::Utf16Le;
    }
    if (b.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        *start = 2;
        return Encoding::Utf16Be;
    }
    // Without a mark: mostly-Latin UTF-16 has a zero in most of its high bytes,
    // while text never has that many NULs.
    size_t pairs = b.size() / 2, zero_odd = 0, zero_even = 0;
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        zero_even += byte(i) == 0;
        zero_odd += byte(i + 1) == 0;
    }
    if (pairs > 0 && zero_odd * 2 >= pairs && zero_odd > zero_even) return Encoding::Utf16Le;
    if (pairs > 0 && zero_even * 2 >= pairs && zero_even > zero_odd) return Encoding::Utf16Be;
    return Encoding::Utf8;
}

// Converts with iconv to UTF-16LE. Where the input is not valid, `unit` bytes (or
// what is left at the end) are handed to on_bad, which appends what stands for them.
template <typename OnBad>
bool Convert(const char* charset, const char* in, size_t in_left, size_t unit, std::u16string* out, OnBad on_bad) {
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == iconv_t(-1)) return false;
    char buf[4096];
    auto take = [&](size_t bytes) {
        for (size_t i = 0; i + 1 < bytes; i += 2)
            out->push_back(char16_t((unsigned char)buf[i] | ((unsigned char)buf[i + 1] << 8)));
    };
    char* src = const_cast<char*>(in);
    while (in_left > 0) {
        char* dst = buf;
        size_t dst_left = sizeof buf;
        size_t r = iconv(cd, &src, &in_left, &dst, &dst_left);
        take(sizeof buf - dst_left);
        if (r != size_t(-1)) break;
        if (errno == E2BIG) continue;
        size_t bad = errno == EILSEQ ? std::min(unit, in_left) : in_left;  // EINVAL: cut off at the end
        on_bad(reinterpret_cast<const unsigned char*>(src), bad);
        src += bad;
        in_left -= bad;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}

const char* const kC1Names[32] = {
    "<PAD>", "<HOP>", "<BPH>", "<NBH>", "<IND>", "<NEL>", "<SSA>", "<ESA>", "<HTS>", "<HTJ>", "<VTS>",
    "<PLD>", "<PLU>", "<RI>",  "<SS2>", "<SS3>", "<DCS>", "<PU1>", "<PU2>", "<STS>", "<CCH>", "<MW>",
    "<SPA>", "<EPA>", "<SOS>", "<SGC>", "<SCI>", "<CSI>", "<ST>",  "<OSC>", "<PM>",  "<APC>",
};

}  // namespace

std::u16string DecodeText(const std::string& bytes, int* replaced) {
    size_t start = 0;
    Encoding enc = Detect(bytes, &start);
    std::u16string out;
    int bad = 0;
    const char* p = bytes.data() + start;
    size_t n = bytes.size() - start;
    bool ok;
    if (enc == Encoding::Utf8) {
        ok = Convert("UTF-8", p, n, 1, &out, [&](const unsigned char* b, size_t len) {
            for (size_t i = 0; i < len; ++i) out.push_back(char16_t(b[i]));  // the byte as 8-bit text
        });
    } else {
        ok = Convert(enc == Encoding::Utf16Le ? "UTF-16LE" : "UTF-16BE", p, n, 2, &out,
                     [&](const unsigned char*, size_t len) {
                         out.push_back(kReplacement);
                         ++bad;
                         (void)len;
                     });
    }
    if (!ok) {  // no converter: each byte on its own
        out.clear();
        for (size_t i = 0; i < n; ++i) out.push_back(char16_t((unsigned char)p[i]));
    }
    for (char16_t& c : out) {
        if (c == RxMark || c == RxClearMark) {
            c = kReplacement;
            ++bad;
        }
    }
    if (replaced) *replaced = bad;
    return out;
}

std::string TerminalText(const std::u16string& log_text) {
    if (log_text.size() != 1) {
        // Control characters arrive by name ("<ESC>"); anything else is passed on
        // only if it is plain printable ASCII.
        for (char16_t c : log_text)
            if (c < 0x20 || c > 0x7E) return "";
        return std::string(log_text.begin(), log_text.end());
    }
    char16_t c = log_text[0];
    if (c == u'\t' || c == u'\n') return std::string(1, char(c));
    if (c < 0x20) return "";
    if (c == 0x7F) return "<DEL>";
    if (c >= 0x80 && c < 0xA0) return kC1Names[c - 0x80];
    return Utf8FromUtf16(log_text);
}

}  // namespace mt::cli
