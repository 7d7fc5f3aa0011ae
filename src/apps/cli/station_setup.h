// Applying command-line choices to a channel of the headless station.
#pragma once
#include "apps/cli/commands.h"
#include "engine/channel.h"

namespace mt::cli {

// Sets the CW fields from the options (0 keeps a field's default).
void ApplyCwOptions(Channel* ch, const CwOptions& cw);
// Whether the channel's modem can transmit / receive (its constructor filled the slots).
inline bool HasModem(const Channel* ch) { return ch->TxStep && ch->RxBlock; }

}  // namespace mt::cli
