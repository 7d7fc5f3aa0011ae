#include "aids/channel_log.h"

namespace mt {

void LogText(ChannelLog* log, int direction, const std::u16string& text) {
    if (!log) return;
    if (log->Sink) log->Sink->push_back(LogEntry{direction, text});
    // Nothing opens a file before the logging subsystem exists.
    if (!log->File) return;
}

void LogStop(ChannelLog* log) {
    if (log && log->File) {
        std::fclose(log->File);
        log->File = nullptr;
    }
}

}  // namespace mt
