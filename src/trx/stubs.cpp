// Do-nothing definitions so that everything links while keying is built.
// Each is replaced by its real implementation; this file goes when it is empty.
#include "trx/trx_ctrl.h"

namespace mt {

void TrxCtrlInit(TrxCtrl*, SerialPorts*, Host*, SettingsStore*) {}
void TrxCtrlSetDefaults(TrxCtrl*) {}
void TrxCtrlLoad(TrxCtrl*) {}
void TrxCtrlSave(TrxCtrl*) {}
void TrxCtrlCopy(TrxCtrl*, const TrxCtrl*) {}
void TrxCtrlRelease(TrxCtrl*) {}
void TrxSetPtt(TrxCtrl*, int) {}
void TrxSendTxDelay(TrxCtrl*, SndModem*) {}
void TrxSendTxTail(TrxCtrl*, SndModem*) {}

}  // namespace mt
