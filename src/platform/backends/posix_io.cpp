/*
 * Repeats write until a whole block is out, and finds a path's folder by cutting at its last
 * slash.
 */
#include "platform/backends/posix_io.h"

#include <unistd.h>

#include <cerrno>

namespace mt {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/a/b" gives "/a", but "/a" gives "/" rather than nothing.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace mt
