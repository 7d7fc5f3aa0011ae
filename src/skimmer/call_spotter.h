// What one signal's text says about who is calling: words are collected as the
// receiver prints them, and a call is reported when the station calls in a calling
// pattern (CQ, TEST or QRZ, then DE or directly the call) and its call has been
// seen twice since. A DE in a conversation (X DE Y) opens no call; a word that
// only looks like a call once is never reported.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace mt::skim {

class CallSpotter {
  public:
    // One received character (UTF-16 code unit as the receiver prints it).
    // Returns the call when this character completes its spotting, else "".
    std::string Feed(char16_t c);
    // The recent text of the signal (printable ASCII), for the spot's context.
    const std::string& RecentText() const { return recent_; }

  private:
    std::string EndWord();
    std::string word_;
    std::deque<std::string> words_;
    std::string recent_;
};

// Repeated spots held back: the same call within 100 Hz is spotted again only after
// ten minutes.
class SpotRepeatFilter {
  public:
    // True (and remembered) when a spot of call at hz, time t (seconds) may go out.
    bool Admit(const std::string& call, double hz, int64_t t);

  private:
    struct Entry {
        std::string call;
        double hz;
        int64_t t;
    };
    std::vector<Entry> recent_;
};

}  // namespace mt::skim
