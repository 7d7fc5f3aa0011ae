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
    // An error message with an error icon, caption and text exactly as given. Queue it
    // and show it later, from the front end's own event loop; never run a nested loop
    // here. The core has already recorded whatever the error changes before it calls
    // this, and nothing in the core waits for the box to have been shown or closed.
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
    // The C&AT menu changed (the transceiver type or its settings).
    virtual void RebuildCatMenu() {}
    // The command opens a slider popup: the front end asks StationSliderPopup for it
    // and shows it at the slider-popup position.
    virtual void OpenSliderPopup(int command) { (void)command; }
    // Closes the slider popup if one is open (its pending value is dropped).
    virtual void CloseSliderPopup() {}
    // The command opens a dialog of a subsystem the front end provides (About, station
    // information, QSO, transceiver setup, sample rate, ...). The front end shows it
    // without blocking and reports its end through the runtime where that matters.
    virtual void OpenDialog(int command) { (void)command; }
    // A close of the main window is requested (E&xit); the front end calls the
    // runtime's Close later, from its event loop.
    virtual void RequestClose() {}
    // Menu switching on or off: a stand-alone control burst turns it off so that its
    // output does not put the menus into the transmit set; the next opening of the
    // sound input turns it on again.
    virtual void SetMenuSwitchingEnabled(bool on) { (void)on; }
    // While the sound output runs the front end calls the runtime's transmit
    // watchdog (StationRuntime::TxWatchdog) every interval_ms, until it is stopped.
    // This is the station's only periodic timer, and it runs only during an over.
    virtual void StartTxWatchdog(int interval_ms) { (void)interval_ms; }
    virtual void StopTxWatchdog() {}
    // Mode identification switched the active channel (frequency in 1/16 Hz).
    virtual void ModeIdentified(int mode, int submode, int frequency) { (void)mode, (void)submode, (void)frequency; }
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
