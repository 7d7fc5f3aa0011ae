// The channels as the operator left them: saved at a normal close, opened again
// at the next start. Each channel's mode, submode, receive and transmit frequency,
// squelch (on/off and level), AFC, TX Lock and whether its log was on, in the
// settings group "Channel<slot>"; "Channels" holds how many and which was active.
#pragma once
#include "platform/settings_store.h"
#include "station/station_runtime.h"

namespace mt {

inline constexpr const char* kChannelsGroup = "Channels";

// Writes the channel table into the settings (buffered until the store saves);
// groups of slots that are empty now are removed.
void SaveChannels(const Station& st, SettingsStore* store);
// Opens the stored channels on a started runtime through its commands, in slot
// order (a gap left by a closed channel closes up): the first channel the station
// starts with takes the first stored one. Values out of range keep the new
// channel's defaults. Returns how many channels were restored (0: none stored).
int RestoreChannels(StationRuntime& rt, const SettingsStore& store);

}  // namespace mt
