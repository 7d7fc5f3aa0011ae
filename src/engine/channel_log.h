// A channel's traffic log: everything it receives and transmits, in the data
// folder as Channel1.log .. Channel10.log. 8-bit text (the low byte of each
// character), CR LF line ends, a direction prefix with a UTC stamp at the start of
// each line. Every text is handed to the kernel as it is written, so a log keeps
// everything that was displayed even when the station is killed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "platform/wall_clock.h"

namespace mt {

class Host;

struct LogEntry {
    int direction;        // 0 received, 1 transmitted
    std::u16string text;  // one character's log text ("a", "<BEL>", "\r")
};

struct ChannelLog {
    std::unique_ptr<AppendFile> File;  // none while logging is off
    WallClock* Clock = nullptr;        // stamps; set by LogStart
    Host* Notify = nullptr;            // told when a write fails (Modem menu, error box)
    std::string Path;                  // the open file's path, for the operator
    int64_t Written = -1;              // the file's size after the last whole write (-1: unknown)
    char16_t LastChar = u'\n';         // last character written
    int LastDir = 0;                   // direction of the last text written
    // When set, every LogText call is appended here whether or not a file is open
    // (tests and headless front ends observe the traffic this way). Not owned.
    std::vector<LogEntry>* Sink = nullptr;
};

// "Channel1.log" for channel slot 0.
std::string LogFileName(int channel_index);
// "2026-03-05 14:07".
std::string FormatUtcStamp(const CivilTime& utc);

// Opens the log of channel slot `channel_index` in `folder` through `files` and
// writes the start line, whole or not at all; stamps come from `clock` (null: the
// machine's), failures go to `host` (may be null). 1 when logging is on (also when
// it already was), 0 when the folder is empty (no data folder) or the file cannot
// be opened or written; the operator is then told in one error box naming the
// file and the reason.
int LogOpen(ChannelLog* log, int channel_index, const std::string& folder, AidsFiles* files, WallClock* clock,
            Host* host);
// Writes the stop line and closes the file.
void LogStop(ChannelLog* log);
bool LogIsOpen(const ChannelLog* log);
// Writes text of one direction (0 received, 1 transmitted) to the log if it is on.
// A failed write takes back what it left of its text, closes the log and tells
// the operator once (an error box naming the file and the reason).
void LogText(ChannelLog* log, int direction, const std::u16string& text);

}  // namespace mt
