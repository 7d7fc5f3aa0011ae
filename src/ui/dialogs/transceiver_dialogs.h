// The transceiver-control dialogs over the models of trx/trx_dialogs.h: the
// two-page setup sheet "Marrowtone - TRX control" and the "Transceiver Control"
// keypad that sends a dial frequency to an ATS3 transceiver.
#pragma once
#include <QWidget>
#include <functional>

#include "ui/dialogs/dialog_builder.h"
#include "ui/dialogs/property_sheet.h"

namespace mt {
struct TrxCtrl;
struct SndModem;
class SerialPorts;
}  // namespace mt

namespace mt::ui {

// Opens the sheet over the live settings, modal to parent, without waiting. A
// refused value shows its message and keeps the page; Cancel restores every
// setting from before the sheet opened. `closed` gets whether OK was chosen.
PropertySheet* OpenTrxSetupSheet(TrxCtrl* trx, SndModem* snd, const SerialPorts* ports, QWidget* parent,
                                 std::function<void(bool ok)> closed);
// Opens the keypad. "Set" sends the frequency and keeps it open.
BuiltDialog* OpenTrxKeypad(TrxCtrl* trx, SndModem* snd, QWidget* parent, std::function<void(bool ok)> closed);

}  // namespace mt::ui
