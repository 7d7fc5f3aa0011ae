// A channel's traffic log (the log files themselves come with the logging subsystem;
// until then LogText records nothing).
#pragma once
#include <cstdio>
#include <string>

namespace mt {

struct ChannelLog {
    std::FILE* File = nullptr;   // none while logging is off
    char16_t LastChar = 0;
    int LastDir = 0;
};

// Writes text of one direction (0 received, 1 transmitted) to the log if it is on.
void LogText(ChannelLog* log, int direction, const std::u16string& text);
void LogStop(ChannelLog* log);

}  // namespace mt
