/*
 * Supplies LogOpen with the aids' folder, files, clock and error host; without aids it returns 0.
 */
#include "aids/aids.h"
#include "aids/channel_log.h"
#include "aids/data_folder.h"
#include "engine/station.h"

namespace mt {

int LogStart(ChannelLog* log, int channel_index, Aids* aids) {
    if (!aids) return 0;
    return LogOpen(log, channel_index, GetDataFolder(aids), aids->Files, AidsClock(aids),
                   aids->St ? aids->St->host : nullptr);
}

}  // namespace mt
