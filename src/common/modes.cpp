/*
 * Holds the fixed tables of modes and submodes and answers lookups over them. Mode names are read
 * by direct index, while submode names and ownership come from a linear search on the number, so
 * submode numbers may have gaps but mode numbers may not. A submode shared by several modes is
 * stored once under one owner, and the membership test admits the other modes by rule.
 */
#include "common/modes.h"

namespace mt {

namespace {

// Row position must equal the mode number, because ModeName indexes by it: mode 11 reads the
// twelfth row, MFSK8.
const ModeInfo kModes[kModeCount] = {
    {ModePsk, "PSK", "&PSK", true},
    {ModeRtty, "RTTY", "&RTTY", true},
    {ModeCw, "CW", "&CW", true},
    {ModeMfsk16, "MFSK16", "&MFSK16", true},
    {ModeThrob, "THROB", "&THROB", true},
    {ModeThrobx, "THROBX", "THROB&X", true},
    {ModeFeldhell, "FELDHELL", "&FELDHELL", true},
    {ModeOlivia, "OLIVIA", "&OLIVIA", true},
    {ModeContestia, "CONTESTIA", "&CONTESTIA", true},
    {ModeRttym, "RTTYM", "RTTY&M", true},
    {ModeAx25, "AX25", "&AX25", true},
    {ModeMfsk8, "MFSK8", "MFSK&8", true},
    {ModeMt63, "MT63", nullptr, false},
    {ModeFmhell, "FMHELL", nullptr, false},
};

const SubmodeInfo kSubmodes[kSubmodeCount] = {
    {SubThrob1, "1 tps", ModeThrob, true},
    {SubThrob2, "2 tps", ModeThrob, true},
    {SubThrob4, "4 tps", ModeThrob, true},
    {SubOlivia4_250, "4-250", ModeOlivia, true},
    {SubOlivia4_500, "4-500", ModeOlivia, true},
    {SubOlivia16_500, "16-500", ModeOlivia, true},
    {SubOlivia16_1K, "16-1K", ModeOlivia, true},
    {SubOlivia8_250, "8-250", ModeOlivia, true},
    {SubOlivia8_500, "8-500", ModeOlivia, true},
    {SubOlivia32_1K, "32-1K", ModeOlivia, true},
    {SubRttyHam45_170, "HAM 45/170", ModeRtty, true},
    {SubRttyHam45_200, "HAM 45/200", ModeRtty, true},
    {SubRttyDwd50_85, "DWD 50/85", ModeRtty, true},
    {SubRttyDwd50_450, "DWD 50/450", ModeRtty, true},
    {SubBpsk31, "BPSK31", ModePsk, true},
    {SubBpsk63, "BPSK63", ModePsk, true},
    {SubBpsk125, "BPSK125", ModePsk, true},
    {SubQpsk31, "QPSK31", ModePsk, true},
    {SubPsk63F, "PSK63F", ModePsk, true},
    {SubPsk125F, "PSK125F", ModePsk, false},
};

// MFSK8 is mode 11 but sits fifth here, so a menu position is not a mode number. The two modes
// with null menu text are left out.
const int kMenuOrder[kModeMenuCount] = {ModePsk,    ModeRtty,     ModeCw,     ModeMfsk16,    ModeMfsk8, ModeThrob,
                                        ModeThrobx, ModeFeldhell, ModeOlivia, ModeContestia, ModeRttym, ModeAx25};

}  // namespace

const int* ModeMenuOrder() { return kMenuOrder; }

bool IsOliviaFamily(int mode) { return mode == ModeOlivia || mode == ModeContestia || mode == ModeRttym; }

const ModeInfo* ModeTable() { return kModes; }
const SubmodeInfo* SubmodeTable() { return kSubmodes; }

const char* ModeName(int mode) { return mode >= 0 && mode < kModeCount ? kModes[mode].name : nullptr; }

const char* SubmodeName(int submode) {
    for (const SubmodeInfo& s : kSubmodes)
        if (s.number == submode) return s.name;
    return nullptr;
}

int DefaultSubmode(int mode) {
    switch (mode) {
    case ModePsk: return SubBpsk31;
    case ModeRtty: return SubRttyHam45_170;
    case ModeThrob:
    case ModeThrobx: return SubThrob2;
    case ModeOlivia:
    case ModeContestia:
    case ModeRttym: return SubOlivia16_500;
    default: return 0;
    }
}

bool SubmodeBelongsTo(int mode, int submode) {
    // THROBX is settled before the search because its submodes are filed under ModeThrob; the loop
    // would refuse even SubThrob1.
    if (mode == ModeThrobx) return submode == SubThrob1 || submode == SubThrob2;
    // The first match decides: 33012 is filed under ModeOlivia, so ModeContestia accepts it
    // through the family test, while ModePsk gets false.
    for (const SubmodeInfo& s : kSubmodes)
        if (s.number == submode) return s.mode == mode || (IsOliviaFamily(mode) && s.mode == ModeOlivia);
    return false;
}

}  // namespace mt
