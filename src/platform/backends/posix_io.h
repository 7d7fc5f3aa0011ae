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

// The file a path finally names, following symbolic links one by one (a dangling
// link gives the path of its missing target, which a writer then creates), so
// that a writer replaces the target and the link stays. After 32 links (a loop)
// the path reached so far.
std::string ResolveLinks(const std::string& path);

}  // namespace mt
