/*
 * Raises one fixed error box through the station's host, and does nothing when the aids, their
 * settings, the station or its host is null.
 */
#include "ui/dialogs/settings_error.h"

#include "aids/aids.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt::ui {

void ReportSettingsNotWritten(mt::Aids* aids) {
    if (!aids || !aids->Settings || !aids->St || !aids->St->host) return;
    aids->St->host->ErrorBox("Marrowtone error",
                             "The settings file could not be written. The change is kept and written again "
                             "when Marrowtone closes.");
}

}  // namespace mt::ui
