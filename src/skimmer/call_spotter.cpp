#include "skimmer/call_spotter.h"

#include <cmath>

#include "skimmer/callsign.h"

namespace mt::skim {

namespace {

constexpr size_t kWordsKept = 16;     // words looked back over for the calling pattern
constexpr size_t kRecentChars = 160;  // text kept for the spot's context
constexpr size_t kMaxWord = 16;       // longer runs of characters are no words
constexpr int64_t kRepeatSeconds = 600;
constexpr double kSameFrequencyHz = 100;

bool WordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '?'; }

}  // namespace

std::string CallSpotter::EndWord() {
    if (word_.empty()) return "";
    std::string w;
    w.swap(word_);
    if (w.size() > kMaxWord) w = "#";  // a run of garbage stays a word that matches nothing
    words_.push_back(w);
    if (words_.size() > kWordsKept) words_.pop_front();
    if (!IsCallsign(w)) return "";
    // Find the calling pattern this word may complete: CALLING-WORD [more calling words or DX] [DE] CALL ... CALL.
    const size_t n = words_.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!IsCallingWord(words_[i])) continue;
        size_t j = i + 1;
        while (j < n && (IsCallingWord(words_[j]) || words_[j] == "DX")) ++j;
        if (j < n && words_[j] == "DE") {
            ++j;
        } else {
            // A DE that reached us broken (D E, a lone D): up to two words of one or two characters.
            for (int skip = 0; skip < 2 && j < n - 1 && words_[j].size() <= 2 && words_[j] != w; ++skip) ++j;
        }
        if (j >= n - 1 || words_[j] != w) continue;  // the call must stand right after the pattern, and be seen again
        int seen = 0;
        for (size_t k = j; k < n; ++k) seen += words_[k] == w;
        if (seen == 2) return w;  // exactly at the second sighting: once per calling
    }
    return "";
}

std::string CallSpotter::Feed(char16_t c) {
    char a = 0;
    if (c >= 'a' && c <= 'z')
        a = char(c - 32);
    else if (c >= 32 && c < 127)
        a = char(c);
    if (c == '\r' || c == '\n' || c == '\t') a = ' ';
    if (a) {
        recent_ += a;
        if (recent_.size() > kRecentChars) recent_.erase(0, recent_.size() - kRecentChars);
    }
    if (a && WordChar(a)) {
        word_ += a;
        if (word_.size() > kMaxWord + 1) word_.resize(kMaxWord + 1);
        return "";
    }
    return EndWord();
}

bool SpotRepeatFilter::Admit(const std::string& call, double hz, int64_t t) {
    std::erase_if(recent_, [t](const Entry& e) { return t - e.t >= kRepeatSeconds || t < e.t; });
    for (const Entry& e : recent_)
        if (e.call == call && std::fabs(e.hz - hz) <= kSameFrequencyHz) return false;
    recent_.push_back({call, hz, t});
    return true;
}

}  // namespace mt::skim
