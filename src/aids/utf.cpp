#include "aids/utf.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "engine/channel.h"

namespace mt {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate; Utf8FromUtf16 sees to both before
// calling.
void PutUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (cp >> 18)));
        out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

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
    // while text never has that many NULs; its length is even. A short ASCII file
    // has no zero byte at all and stays 8-bit/UTF-8.
    size_t pairs = b.size() / 2, zero_odd = 0, zero_even = 0;
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        zero_even += byte(i) == 0;
        zero_odd += byte(i + 1) == 0;
    }
    if (b.size() % 2 != 0) return Encoding::Utf8;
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

}  // namespace

std::u16string DecodeTextBytes(const std::string& bytes, int* replaced) {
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
    // A NUL is never text to send; the in-band end marks are not taken from outside.
    std::u16string kept;
    kept.reserve(out.size());
    for (char16_t c : out) {
        if (c == 0) continue;
        if (c == RxMark || c == RxClearMark) {
            c = kReplacement;
            ++bad;
        }
        kept.push_back(c);
    }
    out.swap(kept);
    if (replaced) *replaced = bad;
    return out;
}

std::u16string Utf16FromUtf8(const std::string& s) {
    std::u16string out;
    // Enough for any input, since each UTF-16 unit written uses up at least one byte.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Adds six bits per continuation byte: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. A
        // break leaves k at the number of bytes taken.
        int k = 1;
        for (; k <= extra && i + size_t(k) < s.size(); ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) break;
            cp = (cp << 6) | (d & 0x3F);
        }
        // k <= extra means the sequence was cut short. The other tests refuse overlong forms (C0
        // 80 would give 0), values past 0x10FFFF and encoded surrogates.
        bool bad = k <= extra || (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
                   (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000);
        if (bad) {
            out.push_back(kReplacement);
            i += size_t(k);  // skip the lead byte and the continuation bytes it took
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += size_t(extra) + 1;
    }
    return out;
}

std::string Utf8FromUtf16(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = kReplacement;
        }
        PutUtf8(&out, cp);
    }
    return out;
}

// Widens byte by byte without decoding, so a byte above 0x7F becomes the character of that number,
// U+0080 to U+00FF.
std::u16string WidenAscii(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (unsigned char c : s) out.push_back(char16_t(c));
    return out;
}

}  // namespace mt
