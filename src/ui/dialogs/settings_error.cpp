/*
 * Tells the operator through the station's host that a settings write failed; it neither writes
 * nor retries anything itself.
 */
#include "ui/dialogs/settings_error.h"

#include <QCoreApplication>

#include "aids/aids.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt::ui {

void ReportSettingsNotWritten(mt::Aids* aids) {
    // Returns silently where there is no settings store or no host to show the box.
    if (!aids || !aids->Settings || !aids->St || !aids->St->host) return;
    aids->St->host->ErrorBox(QCoreApplication::translate("Dialog", "Marrowtone error").toStdString(),
                             QCoreApplication::translate("Dialog",
                                                         "The settings file could not be written. The change is kept "
                                                         "and written again when Marrowtone closes.")
                                 .toStdString());
}

}  // namespace mt::ui
