/*
 * Builds the inert modem, ignoring the link.
 */
#include "modems/ax25/ax25.h"

#include <new>

namespace mt {

// Out of memory yields null, not an exception.
std::unique_ptr<Modem> Ax25New(const ModemLink&) { return std::unique_ptr<Modem>(new (std::nothrow) Ax25Modem()); }

}  // namespace mt
