// Our modes and submodes as ADIF's MODE and SUBMODE enumeration values.
#pragma once

namespace mt {

struct AdifMode {
    const char* mode;     // nullptr: ADIF has no value for it
    const char* submode;  // nullptr: MODE alone
};

// submode 0 stands for the mode's default submode.
AdifMode AdifModeFor(int mode, int submode);

}  // namespace mt
