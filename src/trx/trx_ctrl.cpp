// The transceiver-control record: its stored settings, load validation, save, the
// copy the setup dialog takes, and release.
#include "trx/trx_ctrl.h"

#include "platform/settings_store.h"

namespace mt {

namespace {

constexpr const char* kGroup = "TrxCtrl";

// The stored numbers, in their storage order: the seven of every station, then the
// transmit time-out and the CAT rig's model and speed (its port is a string).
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
    {"TxTimeoutMinutes", &TrxCtrl::TxTimeoutMinutes},
    {"RigModel", &TrxCtrl::RigModel},
    {"RigSpeed", &TrxCtrl::RigSpeed},
};
constexpr const char* kRigPortName = "RigPort";
constexpr int kDefaultTimeoutMinutes = 10;

void ClearRecord(TrxCtrl* trx) {
    if (trx->Rig) trx->Rig->SetPtt(false);
    trx->Rig.reset();
    trx->RigPttOn = false;
    trx->Rigs = nullptr;
    trx->PortHandle.reset();
    trx->FrameBits = 0;
    trx->Bell202 = Bell202State{};
    trx->Type = trx->COM = trx->TxDelay = trx->TxTail = 0;
    trx->Ats3Preamble = trx->Ats3Postamble = trx->Ats3FreqOffset = 0;
    trx->TxTimeoutMinutes = trx->RigModel = trx->RigSpeed = 0;
    trx->RigPort.clear();
}

}  // namespace

void TrxCtrlInit(TrxCtrl* trx, SerialPorts* ports, Host* host, SettingsStore* settings) {
    ClearRecord(trx);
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
    trx->TxTimeoutMinutes = kDefaultTimeoutMinutes;
    trx->RigModel = 0;
    trx->RigPort.clear();
    trx->RigSpeed = 0;
}

void TrxCtrlLoad(TrxCtrl* trx) {
    TrxCtrlSetDefaults(trx);
    const SettingsStore* store = trx->Settings;
    if (!store || !store->HasGroup(kGroup)) return;
    for (const StoredField& f : kStored)
        if (auto v = store->GetDword(kGroup, f.name)) trx->*f.field = static_cast<int>(*v);
    if (auto port = store->GetString(kGroup, kRigPortName)) trx->RigPort = *port;
    // A type outside the known ones (a negative one included) keys nothing: VOX.
    if (trx->Type < 0 || trx->Type >= kTrxTypeCount) trx->Type = TrxVox;
    if (trx->COM < 1 || trx->COM > 9) trx->COM = 1;
    if (trx->TxTimeoutMinutes < 0 || trx->TxTimeoutMinutes > kTrxMaxTimeoutMinutes)
        trx->TxTimeoutMinutes = kDefaultTimeoutMinutes;
    if (trx->RigModel < 0) trx->RigModel = 0;
    if (trx->RigSpeed < 0) trx->RigSpeed = 0;
}

void TrxCtrlSave(TrxCtrl* trx) {
    SettingsStore* store = trx->Settings;
    if (!store) return;
    for (const StoredField& f : kStored) store->SetDword(kGroup, f.name, static_cast<uint32_t>(trx->*f.field));
    store->SetString(kGroup, kRigPortName, trx->RigPort);
    store->Save();  // a failed save leaves the previous file as it was; nothing is shown
}

void TrxCtrlCopy(TrxCtrl* dst, const TrxCtrl* src) {
    for (const StoredField& f : kStored) dst->*f.field = src->*f.field;
    dst->RigPort = src->RigPort;
    dst->PortHandle.reset();
    dst->FrameBits = 0;
}

void TrxCtrlRelease(TrxCtrl* trx) {
    ClearRecord(trx);
    trx->Ports = nullptr;
    trx->host = nullptr;
    trx->Settings = nullptr;
}

}  // namespace mt
