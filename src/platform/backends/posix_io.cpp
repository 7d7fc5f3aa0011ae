/*
 * Gives the file backends a complete write to a descriptor and the path arithmetic to find a
 * file's folder and the target behind its links. ResolveLinks relies on DirOf to place relative
 * links.
 */
#include "platform/backends/posix_io.h"

#include <sys/stat.h>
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
        // After a short write of 300 out of 1000 bytes, the next round offers the remaining 700.
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolveLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 32; ++hops) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[4096];
        const ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return p;
        const std::string link(buf, static_cast<size_t>(n));
        // A relative link counts from the folder holding it: /a/b pointing to c gives /a/c.
        p = link[0] == '/' ? link : DirOf(p) + "/" + link;
    }
    return p;
}

}  // namespace mt
