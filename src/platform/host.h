// What the core asks of a front end: message boxes, the repeat timer, menu
// rebuilding, redraws, layout, focus and posted commands. The CLI's host prints
// errors to stderr and ignores the rest; tests record the calls.
#pragma once
#include <string>

namespace mt {

struct Channel;

enum class MenuSet { Receive, Transmit, Stopping };

class Host {
public:
    virtual ~Host() = default;
    // A modal message box with an error icon. caption and text exactly as given.
    virtual void ErrorBox(const std::string& caption, const std::string& text) = 0;
    virtual void StartRepeatTimer(int ms) = 0;
    virtual void KillRepeatTimer() = 0;
    virtual void PostCommand(int command) = 0;
    virtual void RebuildModemMenu() = 0;
    virtual void RebuildChannelsMenu() = 0;
    virtual void RebuildMacrosMenu() = 0;
    virtual void SwitchMenus(MenuSet set) = 0;
    virtual void RedrawWaterfallMarks() = 0;
    virtual void LayoutWindow() = 0;
    // Moves the keyboard focus to the channel's transmit pane (flushing a held-back receive pane).
    virtual void FocusTxPane(Channel* ch) = 0;
    // Mode identification switched the active channel (frequency in 1/16 Hz).
    virtual void ModeIdentified(int mode, int submode, int frequency) {
        (void)mode, (void)submode, (void)frequency;
    }
};

// A host that does nothing (and shows nothing).
class NullHost : public Host {
public:
    void ErrorBox(const std::string&, const std::string&) override {}
    void StartRepeatTimer(int) override {}
    void KillRepeatTimer() override {}
    void PostCommand(int) override {}
    void RebuildModemMenu() override {}
    void RebuildChannelsMenu() override {}
    void RebuildMacrosMenu() override {}
    void SwitchMenus(MenuSet) override {}
    void RedrawWaterfallMarks() override {}
    void LayoutWindow() override {}
    void FocusTxPane(Channel*) override {}
};

}  // namespace mt
