// Every modem family of this build, as the set of constructors a station builds from.
#pragma once

namespace mt {

struct ModemSet;

const ModemSet& AllModems();

}  // namespace mt
