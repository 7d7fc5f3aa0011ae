#include "aids/qso_info.h"

#include <new>

namespace mt {

QsoInfo* QsoNew() { return new (std::nothrow) QsoInfo(); }
void QsoRelease(QsoInfo* q) { delete q; }

}  // namespace mt
