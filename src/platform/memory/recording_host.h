// A host that records everything the core asks of the front end, in order, and
// moves the keyboard focus between in-memory panes.
#pragma once
#include <string>
#include <vector>

#include "platform/host.h"

namespace mt {

class RecordingHost : public Host {
  public:
    struct Box {
        std::string caption, text;
    };

    void ErrorBox(const std::string& caption, const std::string& text) override;
    void StartRepeatTimer(int ms) override;
    void KillRepeatTimer() override;
    void PostCommand(int command) override;
    void RebuildModemMenu() override;
    void RebuildChannelsMenu() override;
    void RebuildMacrosMenu() override;
    void SwitchMenus(MenuSet set) override;
    void RedrawWaterfallMarks() override;
    void LayoutWindow() override;
    // Records the move and gives the focus to the channel's transmit pane when it is
    // an in-memory pane (its focus group tells the pane that loses it).
    void FocusTxPane(Channel* ch) override;

    int Count(const std::string& call) const;  // how often a call (as in `calls`) was made
    void Clear();

    std::vector<Box> boxes;
    std::vector<int> timer_starts;  // milliseconds
    int timer_kills = 0;
    std::vector<int> commands;
    std::vector<MenuSet> menu_sets;
    std::vector<Channel*> focus_moves;
    // Every call in order: "ErrorBox", "StartRepeatTimer", "KillRepeatTimer",
    // "PostCommand", "RebuildModemMenu", "RebuildChannelsMenu", "RebuildMacrosMenu",
    // "SwitchMenus", "RedrawWaterfallMarks", "LayoutWindow", "FocusTxPane".
    std::vector<std::string> calls;
};

}  // namespace mt
