#include "modems/registry.h"

#include "engine/channel.h"
#include "engine/modes.h"

// Each modem family registers its constructor for the modes it serves. A family
// whose folder is not part of this build is absent: its modes then have no modem
// and their channels stay silent.
#include "modem_families.h"
#ifdef MT_HAVE_AX25
#include "modems/ax25/ax25.h"
#endif
#ifdef MT_HAVE_PSK
#include "modems/psk/psk.h"
#endif
#ifdef MT_HAVE_RTTY
#include "modems/rtty/rtty.h"
#endif
#ifdef MT_HAVE_CW
#include "modems/cw/cw.h"
#endif
#ifdef MT_HAVE_FELDHELL
#include "modems/feldhell/feldhell.h"
#endif
#ifdef MT_HAVE_MFSK
#include "modems/mfsk/mfsk.h"
#endif
#ifdef MT_HAVE_THROB
#include "modems/throb/throb.h"
#endif
#ifdef MT_HAVE_OLIVIA
#include "modems/olivia/olivia.h"
#endif

namespace mt {

void RegisterAllModems() {
#ifdef MT_HAVE_PSK
    ModemRegister(ModePsk, PskNew);
#endif
#ifdef MT_HAVE_RTTY
    ModemRegister(ModeRtty, RttyNew);
#endif
#ifdef MT_HAVE_CW
    ModemRegister(ModeCw, CwNew);
#endif
#ifdef MT_HAVE_MFSK
    ModemRegister(ModeMfsk16, MfskNew);
    ModemRegister(ModeMfsk8, MfskNew);
#endif
#ifdef MT_HAVE_THROB
    ModemRegister(ModeThrob, ThrobNew);
    ModemRegister(ModeThrobx, ThrobNew);
#endif
#ifdef MT_HAVE_FELDHELL
    ModemRegister(ModeFeldhell, FeldhellNew);
#endif
#ifdef MT_HAVE_OLIVIA
    ModemRegister(ModeOlivia, OliviaNew);
    ModemRegister(ModeContestia, OliviaNew);
    ModemRegister(ModeRttym, OliviaNew);
#endif
#ifdef MT_HAVE_AX25
    ModemRegister(ModeAx25, Ax25New);
#endif
}

}  // namespace mt
