#include "engine/channel_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace mt {

namespace {

constexpr char16_t kCr = 13, kLf = 10;

// The low byte of each character: logs are 8-bit text.
void Narrow(std::string* out, const std::u16string& text) {
    for (char16_t c : text) out->push_back(static_cast<char>(c & 0xFF));
}

std::string Stamp(ChannelLog* log) { return FormatUtcStamp((log->Clock ? log->Clock : DefaultWallClock())->Utc()); }

constexpr const char* kErrorCaption = "Marrowtone Error";

void Tell(Host* host, const std::string& path, const char* what, int error) {
    if (host) host->ErrorBox(kErrorCaption, std::string(what) + " " + path + ": " + std::strerror(error) + ".");
}

// Writes bytes whole or not at all: a part written before a failure (a full disk)
// is cut off again, so the file never ends in half a line.
bool WriteWhole(ChannelLog* log, AppendFile* f, const std::string& bytes) {
    if (f->Write(bytes)) {
        if (log->Written >= 0) log->Written += int64_t(bytes.size());
        return true;
    }
    const int error = errno;
    if (log->Written >= 0) f->Truncate(log->Written);
    errno = error;
    return false;
}

// A write failed: logging ends for this channel and the operator is told once.
void Close(ChannelLog* log) {
    const int error = errno;
    log->File.reset();
    if (!log->Notify) return;
    log->Notify->RebuildModemMenu();  // the "Lo&gging" check goes
    Tell(log->Notify, log->Path, "Logging stopped: cannot write", error);
}

}  // namespace

std::string LogFileName(int channel_index) { return "Channel" + std::to_string(channel_index + 1) + ".log"; }

std::string FormatUtcStamp(const CivilTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
}

bool LogIsOpen(const ChannelLog* log) { return log && log->File; }

int LogOpen(ChannelLog* log, int channel_index, const std::string& folder, AidsFiles* files, WallClock* clock,
            Host* host) {
    if (!log) return 0;
    if (log->File) return 1;
    log->LastChar = kLf;
    log->LastDir = 0;
    if (folder.empty() || !files) return 0;
    const std::string path = folder + "/" + LogFileName(channel_index);
    errno = 0;
    std::unique_ptr<AppendFile> f = files->OpenAppend(path);
    if (!f) {
        Tell(host, path, "Cannot open the log", errno ? errno : EINVAL);
        return 0;
    }
    log->Clock = clock;
    log->Notify = host;
    log->Path = path;
    log->Written = f->Size();
    if (!WriteWhole(log, f.get(), "\r\n--- Logging started at " + Stamp(log) + " UTC ---\r\n")) {
        Tell(host, path, "Cannot write the log", errno);
        return 0;
    }
    log->File = std::move(f);
    return 1;
}

void LogStop(ChannelLog* log) {
    if (!log || !log->File) return;
    WriteWhole(log, log->File.get(), "\r\n--- Logging stopped at " + Stamp(log) + " UTC ---\r\n");
    log->File.reset();
}

void LogText(ChannelLog* log, int direction, const std::u16string& text) {
    if (!log) return;
    if (log->Sink) log->Sink->push_back(LogEntry{direction, text});
    if (!log->File || text.empty()) return;
    direction = direction ? 1 : 0;
    const char16_t last = log->LastChar;
    const bool same = direction == log->LastDir;
    if (same && last == kCr && text[0] == kLf) {  // the LF completing a CR LF pair
        log->LastChar = kLf;
        return;
    }
    std::string out;
    const bool line_open = last != kCr && last != kLf;
    if (!(line_open && same)) {
        if (line_open) out += "\r\n";  // the other direction's line ends first
        out += direction ? "TX (" : "RX (";
        out += Stamp(log) + "Z): ";
    }
    if (text[0] == kCr || text[0] == kLf)
        out += "\r\n";
    else
        Narrow(&out, text);
    log->LastChar = text.back();
    log->LastDir = direction;
    // One write per character's text: it is with the kernel before the next arrives.
    if (!WriteWhole(log, log->File.get(), out)) Close(log);
}

}  // namespace mt
