// A channel's QSO data: eight strings.
#pragma once
#include <string>

namespace mt {

enum QsoField { QsoCall, QsoName, QsoQth, QsoLoc, QsoBand, QsoTxRst, QsoRxRst, QsoNotes, QsoFieldCount };

struct QsoInfo {
    std::u16string Fields[QsoFieldCount];
};

QsoInfo* QsoNew();
void QsoRelease(QsoInfo* q);

}  // namespace mt
