#include "modems/registry.h"

#include "engine/channel.h"
#include "engine/modes.h"

// Each modem family registers its constructor for the modes it serves. A family
// whose folder is not part of this build is simply absent: its modes then have
// no modem and their channels stay silent.
#if __has_include("modems/ax25/ax25.h")
#include "modems/ax25/ax25.h"
#define MT_HAVE_AX25 1
#endif
#if __has_include("modems/psk/psk.h")
#include "modems/psk/psk.h"
#define MT_HAVE_PSK 1
#endif
#if __has_include("modems/rtty/rtty.h")
#include "modems/rtty/rtty.h"
#define MT_HAVE_RTTY 1
#endif
#if __has_include("modems/cw/cw.h")
#include "modems/cw/cw.h"
#define MT_HAVE_CW 1
#endif
#if __has_include("modems/feldhell/feldhell.h")
#include "modems/feldhell/feldhell.h"
#define MT_HAVE_FELDHELL 1
#endif
#if __has_include("modems/mfsk/mfsk.h")
#include "modems/mfsk/mfsk.h"
#define MT_HAVE_MFSK 1
#endif
#if __has_include("modems/throb/throb.h")
#include "modems/throb/throb.h"
#define MT_HAVE_THROB 1
#endif
#if __has_include("modems/olivia/olivia.h")
#include "modems/olivia/olivia.h"
#define MT_HAVE_OLIVIA 1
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
