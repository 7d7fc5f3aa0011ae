// What a channel keeps of the station being worked: eight text fields (never
// stored) and when the QSO began. The operating aids fill and export it.
#pragma once
#include <string>

#include "platform/wall_clock.h"

namespace mt {

enum QsoField { QsoCall, QsoName, QsoQth, QsoLoc, QsoBand, QsoTxRst, QsoRxRst, QsoNotes, QsoFieldCount };

struct QsoInfo {
    std::u16string Fields[QsoFieldCount];
    // When the QSO began (UTC): the first capture or typed field since the record
    // was last empty. Unset while nothing has been entered.
    bool HasBegan = false;
    CivilTime Began;
};

}  // namespace mt
