// The PSK submodes as data: one row per submode.
#pragma once

#include "common/modes.h"

namespace mt {

enum PskCoding { PskUncoded, PskQpsk, PskFec };

struct PskSubmode {
    int number;        // submode value, also the menu command that selects it (name: SubmodeName)
    int symbol_len;    // L, samples at 8000/s per symbol
    PskCoding coding;  // QPSK31: K=5 code, PSK31 Varicode; F: K=7 code, MFSK varicode
    bool fixed_t1;     // first receive filter is the fixed raised-cosine table (else designed)
    // |quality| that squelch level 100 stands for (32768 = the full quality of a clean
    // signal): level 50 opens at half of it.
    // The coded submodes print cleanly at a lower quality than the uncoded ones, so
    // their scale is narrower and 50 lies just below their weakest clean copy too.
    int squelch_full;
};

inline constexpr int kPskSubmodeCount = 6;

const PskSubmode* PskSubmodes();               // kPskSubmodeCount rows in number order
const PskSubmode* PskSubmodeFind(int number);  // nullptr when not a PSK submode

}  // namespace mt
