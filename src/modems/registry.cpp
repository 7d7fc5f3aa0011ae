#include "modems/registry.h"

#include "common/modes.h"
#include "modems/modem.h"

// Each modem family serves its modes with one constructor. A family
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
#ifdef MT_HAVE_ENHANCED_PSK
#include "modems/enhanced_psk/enhanced_psk.h"
#endif
#ifdef MT_HAVE_ENHANCED_OLIVIA
#include "modems/enhanced_olivia/enhanced_olivia.h"
#endif

namespace mt {

namespace {

ModemSet BuildAllModems() {
    ModemSet m;
#ifdef MT_HAVE_PSK
    m.make[ModePsk] = PskNew;
#endif
#ifdef MT_HAVE_RTTY
    m.make[ModeRtty] = RttyNew;
#endif
#ifdef MT_HAVE_CW
    m.make[ModeCw] = CwNew;
#endif
#ifdef MT_HAVE_MFSK
    m.make[ModeMfsk16] = MfskNew;
    m.make[ModeMfsk8] = MfskNew;
#endif
#ifdef MT_HAVE_THROB
    m.make[ModeThrob] = ThrobNew;
    m.make[ModeThrobx] = ThrobNew;
#endif
#ifdef MT_HAVE_FELDHELL
    m.make[ModeFeldhell] = FeldhellNew;
#endif
#ifdef MT_HAVE_OLIVIA
    m.make[ModeOlivia] = OliviaNew;
    m.make[ModeContestia] = OliviaNew;
    m.make[ModeRttym] = OliviaNew;
#endif
#ifdef MT_HAVE_AX25
    m.make[ModeAx25] = Ax25New;
#endif
    // Receivers beside the standard ones, chosen per channel.
#ifdef MT_HAVE_ENHANCED_PSK
    AddEnhancedPskReceivers(&m);
#endif
#ifdef MT_HAVE_ENHANCED_OLIVIA
    AddEnhancedOliviaReceivers(&m);
#endif
    return m;
}

}  // namespace

const ModemSet& AllModems() {
    static const ModemSet set = BuildAllModems();  // a constant table: nothing to share or reset
    return set;
}

}  // namespace mt
