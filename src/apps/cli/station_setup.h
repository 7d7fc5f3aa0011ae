// Applying command-line choices to a channel of the headless station.
#pragma once
#include "apps/cli/commands.h"
#include <string>

#include "engine/channel.h"

namespace mt::cli {

// Sets the CW fields from the options (0 keeps a field's default).
void ApplyCwOptions(Channel* ch, const CwOptions& cw);
// Whether the channel's modem can transmit / receive (its constructor filled the slots).
inline bool HasModem(const Channel* ch) { return ch->TxStep && ch->RxBlock; }
// Whether the channel's signal (its Bandwidth around RxFreq) lies inside the
// 0..4000 Hz passband; if not, *error names the mode and the usable range.
bool FitsPassband(const Channel* ch, std::string* error);
// "PSK BPSK31", "MFSK16": the channel's mode as it is now.
std::string ChannelModeName(const Channel* ch);

}  // namespace mt::cli
