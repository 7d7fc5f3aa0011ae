// A Host that records what the core asks of the front end.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace mt::test {

// Keeps every request from the core in arrival order, so tests can check how often, in what order
// and with what values the front end was called. Nothing is shown and no timer runs.
class RecordingHost : public NullHost {
  public:
    struct Box {
        std::string caption, text;
        // Lets a test compare caption and text in one step.
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> boxes;
    std::vector<int> timer_starts;
    int timer_kills = 0;
    std::vector<MenuSet> menus;

    void ErrorBox(const std::string& caption, const std::string& text) override { boxes.push_back({caption, text}); }
    void StartRepeatTimer(int ms) override { timer_starts.push_back(ms); }
    void KillRepeatTimer() override { ++timer_kills; }
    void SwitchMenus(MenuSet set) override { menus.push_back(set); }
};

}  // namespace mt::test
