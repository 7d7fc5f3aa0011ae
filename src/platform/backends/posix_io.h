// Small POSIX file helpers shared by the backends that write files (settings, the
// aids' files, sound files).
#pragma once
#include <cstddef>
#include <string>

namespace mt {

// Writes all `size` bytes to fd, retrying short writes and interruptions; false on
// any other failure (errno tells why).
bool WriteAll(int fd, const char* data, size_t size);
inline bool WriteAll(int fd, const std::string& data) { return WriteAll(fd, data.data(), data.size()); }

// The folder of a path: "." when it names none, "/" for a file in the root.
std::string DirOf(const std::string& path);

}  // namespace mt
