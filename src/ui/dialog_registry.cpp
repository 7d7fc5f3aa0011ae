#include "ui/dialog_host.h"
#include "ui/dialogs/subsystem_dialogs.h"

namespace mt::ui {

// The subsystems' dialogs (About, station information, QSO, macro editor, send
// file, sample rate, transceiver setup and keypad) register their openers.
void RegisterStationDialogs(DialogHost& host) { RegisterSubsystemDialogs(host); }

}  // namespace mt::ui
