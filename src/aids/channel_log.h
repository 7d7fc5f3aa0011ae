// A channel's traffic log. The log files themselves (folder, prefixes, stamps) come
// with the logging subsystem; until then LogText writes nothing to a file, but a
// memory sink can record every text the channel hands over.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace mt {

struct LogEntry {
    int direction;          // 0 received, 1 transmitted
    std::u16string text;    // one character's log text ("a", "<BEL>", "\r")
};

struct ChannelLog {
    std::FILE* File = nullptr;   // none while logging is off
    char16_t LastChar = u'\n';   // last character written
    int LastDir = 0;             // direction of the last text written
    // When set, every LogText call is appended here whether or not a file is open
    // (tests and headless front ends observe the traffic this way). Not owned.
    std::vector<LogEntry>* Sink = nullptr;
};

// Writes text of one direction (0 received, 1 transmitted) to the log if it is on.
void LogText(ChannelLog* log, int direction, const std::u16string& text);
void LogStop(ChannelLog* log);

}  // namespace mt
