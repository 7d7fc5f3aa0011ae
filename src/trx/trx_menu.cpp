// The C&AT menu: the keypad dialog is offered for an ATS3 transceiver (it sends the
// dial in a burst) and for a rig under CAT control (it sets the rig's dial).
#include "trx/trx_dialogs.h"

namespace mt {

void TrxBuildMenu(const TrxCtrl* trx, MenuSet set, Menu* menu) {
    if (!menu) return;
    menu->title = "C&AT";
    menu->items.clear();
    if (TrxIsAts3(trx) || (trx && trx->Type == TrxHamlib)) {
        MenuItem m = MenuItem::Command("Frequency ...", kCmdTrxFrequency);
        m.greyed = set != MenuSet::Receive;
        m.enabled = !m.greyed;
        menu->items.push_back(m);
    } else {
        MenuItem m = MenuItem::Command("TRX not supported", 0);
        m.enabled = false;
        menu->items.push_back(m);
    }
}

}  // namespace mt
