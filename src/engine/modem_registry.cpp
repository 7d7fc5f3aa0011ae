// The constructor of each mode's modem family. Filled at start-up by the front
// end (RegisterAllModems); tests register their own.
#include "engine/channel.h"

namespace mt {

namespace {
ModemConstructor g_constructors[kModeCount] = {};
}

void ModemRegister(int mode, ModemConstructor ctor) {
    // Modes without a modem (MT63, FMHELL) and unknown numbers never get one.
    if (mode < 0 || mode >= kModeCount || !ModeTable()[mode].has_modem) return;
    g_constructors[mode] = ctor;
}

ModemConstructor ModemConstructorFor(int mode) {
    if (mode < 0 || mode >= kModeCount) return nullptr;
    return g_constructors[mode];
}

}  // namespace mt
