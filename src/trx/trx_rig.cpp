// CAT control of a rig: opening the rig the settings name, and the engine thread's
// side of its reports (the dial for the aids, one message for a rig lost).
#include "platform/host.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

constexpr const char* kRigErrorCaption = "Marrowtone Error";

void CloseRig(TrxCtrl* trx) {
    if (trx->Rig) trx->Rig->SetPtt(false);
    trx->Rig.reset();  // lets go of the rig without waiting for it
    trx->RigPttOn = false;
}

bool SameDial(const RigDial& a, const RigDial& b) {
    return a.known == b.known && a.dial_hz == b.dial_hz && a.sideband == b.sideband && a.mode == b.mode;
}

}  // namespace

RigConfig TrxRigConfig(const TrxCtrl* trx) { return {trx->RigModel, trx->RigPort, trx->RigSpeed}; }

void TrxRigAttach(TrxCtrl* trx, RigFactory* rigs) {
    if (!trx) return;
    trx->Rigs = rigs;
    TrxRigApply(trx);
}

void TrxRigApply(TrxCtrl* trx) {
    if (!trx) return;
    if (trx->Type != TrxHamlib || !trx->Rigs) {
        CloseRig(trx);
        return;
    }
    const RigConfig config = TrxRigConfig(trx);
    if (trx->Rig && trx->Rig->Config() == config) return;
    CloseRig(trx);
    trx->Rig = trx->Rigs->Open(config);
}

TrxRigPumpResult TrxRigPump(TrxCtrl* trx, RigDial* dial) {
    TrxRigPumpResult r;
    if (!trx) return r;
    auto set_dial = [&](const RigDial& d) {
        if (dial && !SameDial(*dial, d)) {
            *dial = d;
            r.dial_changed = true;
        }
    };
    if (!trx->Rig) {  // no rig (any more): nothing is known of a dial
        set_dial(RigDial{});
        return r;
    }
    for (const RigReport& rep : trx->Rig->TakeReports()) {
        if (rep.kind == RigReport::Kind::Dial) {
            set_dial(rep.dial);
            continue;
        }
        if (rep.kind == RigReport::Kind::Down) set_dial(RigDial{});
        // A rig lost or refusing PTT during an over: the over ends, PTT drops.
        const bool over = trx->RigPttOn;
        if (over) r.end_over = true;
        if (trx->host)
            trx->host->ErrorBox(kRigErrorCaption, over ? rep.message + "\nThe over has been ended." : rep.message);
    }
    return r;
}

}  // namespace mt
