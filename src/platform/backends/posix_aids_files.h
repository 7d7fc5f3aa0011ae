// The operating aids' files on a POSIX system.
#pragma once
#include "platform/file_access.h"

namespace mt {

// Adds no fields of its own, so results depend on the file system and the environment at the time
// of each call.
class PosixAidsFiles : public AidsFiles {
  public:
    std::string GetEnv(const std::string& name) override;
    std::string HomeDir() override;
    bool MakeDirs(const std::string& path) override;
    std::unique_ptr<AppendFile> OpenAppend(const std::string& path) override;
    bool WriteFile(const std::string& path, const std::string& bytes) override;
    bool ReadFile(const std::string& path, int64_t max_bytes, std::string* bytes) override;
    FileStamp Stat(const std::string& path) override;
    // Use bytes only when this returns true: a read that fails midway leaves part of the contents
    // there.
    bool ReadUnchanged(const std::string& path, const FileStamp& expected, std::string* bytes) override;
    bool Remove(const std::string& path) override;
};

}  // namespace mt
