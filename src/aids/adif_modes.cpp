/*
 * Finds the ADIF names for a mode and submode by walking a constant table from the top and taking
 * the first row that fits. The returned pointers refer to string literals, so callers need not
 * free or copy them. A pair without a row gives two null pointers.
 */
#include "aids/adif_modes.h"

#include "common/modes.h"

namespace mt {

namespace {

constexpr int kAny = -1;  // every submode of the mode

struct Row {
    int mode, submode;
    const char* adif_mode;
    const char* adif_submode;
};

// From the ADIF 3.1 Mode and Submode enumerations.
const Row kRows[] = {
    {ModePsk, SubBpsk31, "PSK", "PSK31"},
    {ModePsk, SubBpsk63, "PSK", "PSK63"},
    {ModePsk, SubBpsk125, "PSK", "PSK125"},
    {ModePsk, SubQpsk31, "PSK", "QPSK31"},
    {ModePsk, SubPsk63F, "PSK", "PSK63F"},
    {ModePsk, SubPsk125F, "PSK", nullptr},
    {ModeRtty, kAny, "RTTY", nullptr},
    {ModeCw, kAny, "CW", nullptr},
    {ModeMfsk16, kAny, "MFSK", "MFSK16"},
    {ModeMfsk8, kAny, "MFSK", "MFSK8"},
    {ModeThrob, SubThrob1, "THRB", "THROB1"},
    {ModeThrob, SubThrob2, "THRB", "THROB2"},
    {ModeThrob, SubThrob4, "THRB", "THROB4"},
    {ModeThrobx, SubThrob1, "THRB", "THRBX1"},
    {ModeThrobx, SubThrob2, "THRB", "THRBX2"},
    {ModeFeldhell, kAny, "HELL", nullptr},
    {ModeOlivia, SubOlivia4_250, "OLIVIA", "OLIVIA 4/250"},
    {ModeOlivia, SubOlivia4_500, "OLIVIA", nullptr},
    {ModeOlivia, SubOlivia8_250, "OLIVIA", "OLIVIA 8/250"},
    {ModeOlivia, SubOlivia8_500, "OLIVIA", "OLIVIA 8/500"},
    {ModeOlivia, SubOlivia16_500, "OLIVIA", "OLIVIA 16/500"},
    {ModeOlivia, SubOlivia16_1K, "OLIVIA", "OLIVIA 16/1000"},
    {ModeOlivia, SubOlivia32_1K, "OLIVIA", "OLIVIA 32/1000"},
    {ModeContestia, kAny, "CONTESTI", nullptr},
    {ModeRttym, kAny, "RTTYM", nullptr},
};

}  // namespace

// Submode 0 is resolved before the search, since the rows name real submodes. RTTY matches its
// kAny row whatever the submode, while ModeThrobx with SubThrob4 matches none, and AdifRecord then
// leaves out both MODE and SUBMODE.
AdifMode AdifModeFor(int mode, int submode) {
    if (submode == 0) submode = DefaultSubmode(mode);
    for (const Row& r : kRows)
        if (r.mode == mode && (r.submode == kAny || r.submode == submode)) return {r.adif_mode, r.adif_submode};
    return {nullptr, nullptr};
}

}  // namespace mt
