#include "apps/cli/wav_writer.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "apps/cli/audio_files.h"
#include "apps/cli/sndfile_memory_io.h"
#include "platform/backends/posix_io.h"

namespace mt::cli {

bool WriteWavFile(const std::string& out_path, const std::vector<int16_t>& samples, int rate, std::string* error) {
    // The standard-output device is standard output itself, whatever it is
    // connected to; through its link a redirected file would be replaced.
    const std::string path = out_path == "/dev/stdout" ? "-" : out_path;
    const std::string name = path == "-" ? "standard output" : Quoted(path);
    // The whole WAV is built in memory first, so that a header with the right
    // length can go to a pipe or a device too.
    MemoryFile wav;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &wav);
    if (!f) {
        *error = name + ": cannot write: " + sf_strerror(nullptr);
        return false;
    }
    sf_count_t n = sf_write_short(f, samples.data(), sf_count_t(samples.size()));
    if (sf_close(f) != 0 || n != sf_count_t(samples.size())) {
        *error = name + ": the WAV data could not be made (" + std::to_string(samples.size()) + " samples)";
        return false;
    }

    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, wav.bytes)) {
            *error = name + ": write failed: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // A symbolic link is followed, so the link stays and its target gets the file
    // (also the target a dangling link names, which is created).
    const std::string target = ResolveLinks(path);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        *error = name + ": is a folder";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or FIFO: written as it is, never replaced.
        int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            *error = name + ": cannot open for writing: " + std::strerror(errno);
            return false;
        }
        bool ok = WriteAll(fd, wav.bytes);
        int saved = errno;
        if (close(fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
        if (!ok) {
            *error = name + ": write failed: " + std::strerror(saved);
            return false;
        }
        return true;
    }
    // A hidden name beside the target, unique and created exclusively.
    const size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmp = DirOf(target) + "/." + base + ".tmp-XXXXXX";
    int fd = mkstemp(tmp.data());  // O_EXCL, mode 0600
    if (fd < 0) {
        *error = name + ": cannot create a temporary file in " + Quoted(DirOf(target)) + ": " + std::strerror(errno);
        return false;
    }
    // The file gets the usual mode for new files (umask applied), or keeps the old file's.
    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, wav.bytes) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        *error = name + ": write failed: " + std::strerror(saved);
        return false;
    }
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        saved = errno;
        unlink(tmp.c_str());
        *error = name + ": cannot rename into place: " + std::strerror(saved);
        return false;
    }
    return true;
}

}  // namespace mt::cli
