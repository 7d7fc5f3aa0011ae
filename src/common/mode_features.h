// Which of the receive controls a mode's receiver acts on: the Modem menu offers
// only those, and new channels switch on only those.
#pragma once

namespace mt {

bool ModeHasAfc(int mode);
bool ModeHasSquelch(int mode);

}  // namespace mt
