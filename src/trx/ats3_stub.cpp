// ATS3 control bursts are not built yet: every hook sends nothing.
#include "trx/trx_ctrl.h"

namespace mt {

void Ats3SendPreamble(TrxCtrl*, SndModem*) {}
void Ats3SendPostamble(TrxCtrl*, SndModem*) {}
void Ats3SendEndOfData(TrxCtrl*, SndModem*) {}
void Ats3SendGap(TrxCtrl*, SndModem*) {}
void Ats3SendToneMode(TrxCtrl*, SndModem*, int, int) {}
void Ats3SendSymbol(TrxCtrl*, SndModem*, int, int) {}
void Ats3SendCarrierMode(TrxCtrl*, SndModem*, int) {}
void Ats3TuneStep(TrxCtrl*, SndModem*) {}

}  // namespace mt
