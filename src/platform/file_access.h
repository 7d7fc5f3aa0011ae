// The files the operating aids read and write: channel logs, the logger export,
// the ADIF log, text files to send and the AutoSend drop file. The core sees only
// this interface; PosixAidsFiles (platform backends) implements it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace mt {

// What a file looked like when it was examined, without following a link.
struct FileStamp {
    bool exists = false;
    bool regular = false;        // a plain file (not a link, folder, device or pipe)
    bool owned_by_user = false;  // owned by the user the station runs as
    int64_t size = 0;            // bytes
    int64_t mtime_ns = 0;        // modification time, nanoseconds since 1970
    uint64_t inode = 0, device = 0;

    bool SameContentAs(const FileStamp& o) const {
        return exists && o.exists && size == o.size && mtime_ns == o.mtime_ns && inode == o.inode && device == o.device;
    }
};

// A file open for appending. Every Write is handed to the kernel before it
// returns, so what was written survives the program being killed.
class AppendFile {
  public:
    virtual ~AppendFile() = default;
    virtual int64_t Size() = 0;                        // -1 when it cannot be told
    virtual bool Write(const std::string& bytes) = 0;  // all of it, or false
    virtual bool Truncate(int64_t size) = 0;           // takes back a partial write
};

class AidsFiles {
  public:
    virtual ~AidsFiles() = default;
    // An environment variable, "" when unset.
    virtual std::string GetEnv(const std::string& name) = 0;
    // The user's home folder.
    virtual std::string HomeDir() = 0;
    // Creates the folder and any missing parents with mode 0700; true when it exists
    // as a folder afterwards.
    virtual bool MakeDirs(const std::string& path) = 0;
    // Opens (creating with mode 0600) a file for appending; nullptr on failure.
    virtual std::unique_ptr<AppendFile> OpenAppend(const std::string& path) = 0;
    // Creates or truncates a file and writes bytes to it; false on any failure.
    virtual bool WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Reads a whole regular file, at most max_bytes (a larger file fails); false
    // when it cannot be opened or read.
    virtual bool ReadFile(const std::string& path, int64_t max_bytes, std::string* bytes) = 0;
    // Examines a path without following a link.
    virtual FileStamp Stat(const std::string& path) = 0;
    // Reads a file only if it is still exactly what `expected` describes: a regular
    // file owned by the user, not reached through a link, not locked by another
    // process, with the same size and modification time. false otherwise.
    virtual bool ReadUnchanged(const std::string& path, const FileStamp& expected, std::string* bytes) = 0;
    virtual bool Remove(const std::string& path) = 0;
};

}  // namespace mt
