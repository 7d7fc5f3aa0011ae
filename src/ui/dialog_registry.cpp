#include "ui/dialog_host.h"

namespace mt::ui {

// The dialogs of ui/dialogs add their openers here as they arrive.
void RegisterStationDialogs(DialogHost&) {}

}  // namespace mt::ui
