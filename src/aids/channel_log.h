// Starting a channel's log where the operating aids keep their files: the data
// folder, the aids' file access and clock, the station's host for errors.
#pragma once
#include "engine/channel_log.h"

namespace mt {

struct Aids;

// Opens the log of channel slot `channel_index` in the data folder (LogOpen). 1
// when logging is on, 0 when there is no data folder or the file cannot be
// opened or written (the operator is told).
int LogStart(ChannelLog* log, int channel_index, Aids* aids);

}  // namespace mt
