/*
 * Two fixed yes/no lists over mode numbers: every mode with AFC also has squelch, and an unlisted
 * or unknown mode gets false.
 */
#include "common/mode_features.h"

#include "common/modes.h"

namespace mt {

bool ModeHasAfc(int mode) {
    return mode == ModePsk || mode == ModeMfsk16 || mode == ModeMfsk8 || mode == ModeThrob || mode == ModeThrobx;
}

bool ModeHasSquelch(int mode) {
    return mode == ModePsk || mode == ModeMfsk16 || mode == ModeMfsk8 || mode == ModeRtty || mode == ModeCw ||
           mode == ModeThrob || mode == ModeThrobx || IsOliviaFamily(mode);
}

}  // namespace mt
