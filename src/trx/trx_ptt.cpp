// PTT: DTR and RTS of the chosen serial port raised for the whole transmission
// (type 2; the port stays open from keying on to keying off), or a PTT command to
// a rig under CAT control (type 5; queued for the rig's thread).
#include "platform/host.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {
void Box(TrxCtrl* trx, const char* caption, const char* text) {
    if (trx->host) trx->host->ErrorBox(caption, text);
}
}  // namespace

void TrxSetPtt(TrxCtrl* trx, int on) {
    if (!trx) return;
    if (trx->Type == TrxHamlib || trx->Rig) {
        trx->RigPttOn = on && trx->Type == TrxHamlib;
        if (trx->Rig) trx->Rig->SetPtt(trx->RigPttOn);
    }
    if (trx->Type != TrxPttCom) return;
    if (!on) {
        // Keying off is silent whatever fails; with no port open there is nothing to lower.
        if (trx->PortHandle) {
            trx->PortHandle->SetDtr(false);
            trx->PortHandle->SetRts(false);
        }
        trx->PortHandle.reset();
        return;
    }
    if (trx->PortHandle) return;  // already keyed
    if (trx->Ports) trx->PortHandle = trx->Ports->Open(trx->COM);
    if (!trx->PortHandle) {
        Box(trx, "Marrowtone Error", "Cannot open serial line");  // the audio goes out unkeyed
        return;
    }
    if (!trx->PortHandle->Configure1200_8N1()) Box(trx, "Marrowtone Error", "Cannot SetCommState");
    if (!trx->PortHandle->ClearErrors()) Box(trx, "Error", "Cannot ClearCommError");
    if (!trx->PortHandle->SetDtr(true)) Box(trx, "Error", "Cannot EscapeCommFunction(SETDTR)");
    trx->PortHandle->SetRts(true);
}

}  // namespace mt
