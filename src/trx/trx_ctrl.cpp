// The transceiver-control record: its seven stored settings, load validation,
// save, the copy the setup dialog takes, and release.
#include "trx/trx_ctrl.h"

#include "platform/settings_store.h"

namespace mt {

namespace {

constexpr const char* kGroup = "TrxCtrl";

// The seven stored fields, in their storage order.
struct StoredField {
    const char* name;
    int TrxCtrl::*field;
};
constexpr StoredField kStored[] = {
    {"Type", &TrxCtrl::Type},
    {"COM", &TrxCtrl::COM},
    {"TxDelay", &TrxCtrl::TxDelay},
    {"TxTail", &TrxCtrl::TxTail},
    {"Ats3FreqOffset", &TrxCtrl::Ats3FreqOffset},
    {"Ats3Preamble", &TrxCtrl::Ats3Preamble},
    {"Ats3Postamble", &TrxCtrl::Ats3Postamble},
};

}  // namespace

void TrxCtrlInit(TrxCtrl* trx, SerialPorts* ports, Host* host, SettingsStore* settings) {
    trx->PortHandle.reset();
    trx->FrameBits = 0;
    trx->Type = trx->COM = trx->TxDelay = trx->TxTail = 0;
    trx->Ats3Preamble = trx->Ats3Postamble = trx->Ats3FreqOffset = 0;
    trx->Ports = ports;
    trx->host = host;
    trx->Settings = settings;
    TrxCtrlLoad(trx);
}

void TrxCtrlSetDefaults(TrxCtrl* trx) {
    trx->Type = TrxVox;
    trx->COM = 1;
    trx->TxDelay = 0;
    trx->TxTail = 0;
    trx->Ats3Preamble = 50;
    trx->Ats3Postamble = 50;
    trx->Ats3FreqOffset = 9232;  // 577 Hz in 1/16 Hz
}

void TrxCtrlLoad(TrxCtrl* trx) {
    TrxCtrlSetDefaults(trx);
    const SettingsStore* store = trx->Settings;
    if (!store || !store->HasGroup(kGroup)) return;
    for (const StoredField& f : kStored)
        if (auto v = store->GetDword(kGroup, f.name)) trx->*f.field = static_cast<int>(*v);
    // A type outside the five known ones (a negative one included) keys nothing: VOX.
    if (trx->Type < 0 || trx->Type > 4) trx->Type = TrxVox;
    if (trx->COM < 1 || trx->COM > 9) trx->COM = 1;
}

void TrxCtrlSave(TrxCtrl* trx) {
    SettingsStore* store = trx->Settings;
    if (!store) return;
    for (const StoredField& f : kStored) store->SetDword(kGroup, f.name, static_cast<uint32_t>(trx->*f.field));
    store->Save();  // a failed save leaves the previous file as it was; nothing is shown
}

void TrxCtrlCopy(TrxCtrl* dst, const TrxCtrl* src) {
    for (const StoredField& f : kStored) dst->*f.field = src->*f.field;
    dst->PortHandle.reset();
    dst->FrameBits = 0;
}

void TrxCtrlRelease(TrxCtrl* trx) {
    trx->PortHandle.reset();
    trx->FrameBits = 0;
    trx->Type = trx->COM = trx->TxDelay = trx->TxTail = 0;
    trx->Ats3Preamble = trx->Ats3Postamble = trx->Ats3FreqOffset = 0;
    trx->Ports = nullptr;
    trx->host = nullptr;
    trx->Settings = nullptr;
}

}  // namespace mt
