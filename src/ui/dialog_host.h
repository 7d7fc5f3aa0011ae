// Where the subsystems' dialogs join the station. The command handler asks the
// main window to open a dialog by its command (About, StationInfo, Qso, MacroEdit
// + n, TrxSetup, TrxFrequency, SampleRate: common/commands.h); a dialog registers an opener for its commands here. A
// command without an opener does nothing.
#pragma once
#include <QWidget>
#include <functional>
#include <map>

namespace mt {
class StationRuntime;
}

namespace mt::ui {

class DialogHost {
  public:
    // Opens the dialog of `command` as a child of parent, without blocking.
    using Opener = std::function<void(StationRuntime& rt, QWidget* parent, int command)>;

    void Register(int first_command, int last_command, Opener opener) {
        for (int c = first_command; c <= last_command; ++c) openers_[c] = opener;
    }
    void Register(int command, Opener opener) { Register(command, command, std::move(opener)); }
    bool Has(int command) const { return openers_.count(command) != 0; }
    // True when an opener ran.
    bool Open(StationRuntime& rt, QWidget* parent, int command) const {
        auto it = openers_.find(command);
        if (it == openers_.end() || !it->second) return false;
        it->second(rt, parent, command);
        return true;
    }

  private:
    std::map<int, Opener> openers_;
};

// Registers the openers of the subsystems' dialogs (ui/dialogs) and the signal browser.
void RegisterStationDialogs(DialogHost& host);

class StationSkimmer;
// The station's skimmer (ui/station_skimmer.h), wired to the receive blocks and the
// waterfall's scale; window is the main window.
StationSkimmer* StationSkimmerFor(StationRuntime& rt, QWidget* window);

}  // namespace mt::ui
