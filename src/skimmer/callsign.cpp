#include "skimmer/callsign.h"

namespace mt::skim {

namespace {

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasLetter(std::string_view s) {
    for (char c : s)
        if (IsLetter(c)) return true;
    return false;
}

bool IsAlnum(std::string_view s) {
    for (char c : s)
        if (!IsLetter(c) && !IsDigit(c)) return false;
    return !s.empty();
}

// The call itself: prefix (1..3, a letter among them), the digit, suffix (1..4 letters).
bool IsBaseCall(std::string_view s) {
    if (s.size() < 3 || s.size() > 8 || !IsAlnum(s)) return false;
    size_t d = s.size();
    while (d > 0 && IsLetter(s[d - 1])) --d;
    const size_t suffix = s.size() - d;
    if (suffix < 1 || suffix > 4 || d < 2) return false;
    // s[d - 1] is the call's digit; what precedes it is the prefix.
    const std::string_view prefix = s.substr(0, d - 1);
    return prefix.size() >= 1 && prefix.size() <= 3 && HasLetter(prefix);
}

bool IsPortableSuffix(std::string_view s) { return s == "P" || s == "M" || s == "MM" || s == "QRP"; }

}  // namespace

bool IsCallsign(std::string_view word) {
    if (word.empty() || word.size() > 16) return false;
    size_t slash = word.find('/');
    if (slash == std::string_view::npos) return IsBaseCall(word);
    std::string_view first = word.substr(0, slash), rest = word.substr(slash + 1);
    size_t slash2 = rest.find('/');
    if (slash2 != std::string_view::npos) {
        // EA8/DL1ABC/P
        std::string_view base = rest.substr(0, slash2), tail = rest.substr(slash2 + 1);
        return IsAlnum(first) && first.size() <= 4 && HasLetter(first) && IsBaseCall(base) && IsPortableSuffix(tail);
    }
    if (IsBaseCall(first) && IsPortableSuffix(rest)) return true;  // DL1ABC/P
    // EA8/DL1ABC: a country prefix of up to four characters with a letter.
    return IsAlnum(first) && first.size() <= 4 && HasLetter(first) && IsBaseCall(rest) && !IsBaseCall(first);
}

bool IsCallingWord(std::string_view word) {
    if (!word.empty() && word.back() == '?') word.remove_suffix(1);
    return word == "CQ" || word == "TEST" || word == "QRZ";
}

}  // namespace mt::skim
