/*
 * Serves the operating aids' file requests with direct POSIX calls, and turns a failed call into a
 * false, null or empty result. Whole-file reads go through ReadAll and its byte limit, writes
 * through WriteAll. A file's identity travels as a FileStamp: Stat makes one from a path, the
 * caller keeps it, and ReadUnchanged builds another from the opened file and reads only if the two
 * agree.
 */
#include "platform/backends/posix_aids_files.h"

#include "platform/backends/posix_io.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mt {

namespace {

// Reads from an open descriptor to its end; false on an error or past max_bytes.
bool ReadAll(int fd, int64_t max_bytes, std::string* out) {
    out->clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        // Checked before appending, so out never exceeds the limit. With a limit of 100000, a
        // first chunk of 65536 fits, and a second of 34465 would make 100001 and fails, leaving
        // the first in out.
        if (int64_t(out->size()) + n > max_bytes) return false;
        out->append(buf, size_t(n));
    }
}

// Needs a stat that was filled successfully, since exists is set without a check. Seconds and
// nanoseconds merge into one number: 2 s and 5 ns give 2000000005.
FileStamp FromStat(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.regular = S_ISREG(st.st_mode);
    s.owned_by_user = st.st_uid == geteuid();
    s.size = int64_t(st.st_size);
    s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = uint64_t(st.st_ino);
    s.device = uint64_t(st.st_dev);
    return s;
}

// Owns the descriptor it is given and closes it when destroyed, so whoever opened it must not
// close it as well.
class PosixAppendFile : public AppendFile {
  public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { close(fd_); }
    int64_t Size() override {
        struct stat st {};
        return fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    // O_APPEND: every write goes to the end, straight to the kernel (no user-space buffer).
    bool Write(const std::string& bytes) override { return WriteAll(fd_, bytes.data(), bytes.size()); }
    // The next Write lands at the new end, because appending looks up the end each time.
    bool Truncate(int64_t size) override { return ftruncate(fd_, off_t(size)) == 0; }

  private:
    int fd_;
};

}  // namespace

std::string PosixAidsFiles::GetEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

// An empty HOME counts as unset; the password entry of the real user is then used.
std::string PosixAidsFiles::HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "";
}

bool PosixAidsFiles::MakeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    // Parents come first: for /a/b/c with only /a present, the recursion makes /a/b, then this
    // call makes c. A slash at position 0 is the root, which needs no making.
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    if (mkdir(dir.c_str(), 0700) == 0) return true;
    // Someone else may have made the folder since the stat above, which is as good as making it
    // here.
    return errno == EEXIST && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<AppendFile> PosixAidsFiles::OpenAppend(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The type is checked on the open descriptor, so it describes the very file that will be
    // written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;  // said as "not a plain file" would be
        return nullptr;
    }
    return std::make_unique<PosixAppendFile>(fd);
}

bool PosixAidsFiles::WriteFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // close stands first so that it runs even after a failed write; its own error also counts as a
    // failure.
    return close(fd) == 0 && ok;
}

bool PosixAidsFiles::ReadFile(const std::string& path, int64_t max_bytes, std::string* bytes) {
    // Non-blocking open, so that a pipe chosen by mistake cannot hold the station.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) <= max_bytes && ReadAll(fd, max_bytes, bytes);
    close(fd);
    return ok;
}

FileStamp PosixAidsFiles::Stat(const std::string& path) {
    struct stat st {};
    // lstat describes a symbolic link itself, so a link is never reported as regular.
    if (lstat(path.c_str(), &st) != 0) return FileStamp{};
    return FromStat(st);
}

bool PosixAidsFiles::ReadUnchanged(const std::string& path, const FileStamp& expected, std::string* bytes) {
    // O_NOFOLLOW matches the lstat in Stat: a link put in the file's place fails to open.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (ok) {
        FileStamp now = FromStat(st);
        ok = now.regular && now.owned_by_user && now.SameContentAs(expected);
    }
    // A producer that holds a lock on the file is still writing it.
    ok = ok && flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The exact size is required: for a stamp of 100 bytes, growth to 120 breaks the limit and a
    // cut to 80 fails the comparison. Closing the descriptor then drops the lock.
    ok = ok && ReadAll(fd, expected.size, bytes) && int64_t(bytes->size()) == expected.size;
    close(fd);
    return ok;
}

bool PosixAidsFiles::Remove(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace mt
