/*
 * Writes 16-bit mono samples as a WAV, either straight to an output or through a temporary file
 * that is renamed at the end. Open must come first and writes a header, Append adds samples and
 * counts them, and Finish checks the count, corrects the header if the length was unknown, and
 * closes. A failed step returns false with a message, and the destructor removes a temporary file
 * that Finish did not put in place.
 */
#include "platform/backends/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/backends/audio_files.h"
#include "platform/backends/posix_io.h"

namespace mt::cli {

namespace {

// The standard-output device is standard output itself, whatever it is connected
// to; through its link a redirected file would be replaced.
std::string Canonical(const std::string& path) { return path == "/dev/stdout" ? "-" : path; }

// Lowest byte first, as WAV requires: 0x01020304 is stored as 04 03 02 01.
void Put32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string* out, uint16_t v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char(v >> 8));
}

// The 44-byte header of a 16-bit mono PCM WAV of `samples` samples.
std::string Header(int rate, int64_t samples) {
    const uint32_t data = uint32_t(samples * 2);
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data.
    Put32(&h, 36 + data);
    h += "WAVEfmt ";
    Put32(&h, 16);
    Put16(&h, 1);  // PCM
    Put16(&h, 1);  // mono
    Put32(&h, uint32_t(rate));
    Put32(&h, uint32_t(rate) * 2);  // bytes per second
    Put16(&h, 2);                   // bytes per frame
    Put16(&h, 16);                  // bits per sample
    h += "data";
    Put32(&h, data);
    return h;
}

// The largest WAV: its sizes are 32-bit.
constexpr int64_t kMaxSamples = (0xFFFFFFFFLL - 36) / 2;

}  // namespace

bool WavStream::NeedsLength(const std::string& path) {
    const std::string p = Canonical(path);
    if (p == "-") return true;
    struct stat st {};
    // A missing path or a folder gives false; Open then creates the one and refuses the other.
    return stat(ResolveLinks(p).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

WavStream::~WavStream() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) close(fd_);
    if (!tmp_.empty()) unlink(tmp_.c_str());
}

// An err of 0 leaves out the system's reason. The result is always false, so callers can return it
// directly.
bool WavStream::Fail(const std::string& what, int err, std::string* error) {
    *error = name_ + ": " + what + (err ? std::string(": ") + std::strerror(err) : std::string());
    return false;
}

bool WavStream::Open(const std::string& out_path, int rate, int64_t samples, std::string* error) {
    const std::string path = Canonical(out_path);
    name_ = path == "-" ? "standard output" : Quoted(path);
    rate_ = rate;
    announced_ = samples;
    if (samples > kMaxSamples) return Fail("too long for a WAV file", 0, error);
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        direct_ = true;
    } else {
        target_ = ResolveLinks(path);
        struct stat st {};
        const bool exists = stat(target_.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) return Fail("is a folder", 0, error);
        if (exists && !S_ISREG(st.st_mode)) {
            // A device or FIFO: written as it is, never replaced.
            fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) return Fail("cannot open for writing", errno, error);
            direct_ = true;
        } else {
            // A hidden name beside the target, unique and created exclusively.
            const size_t slash = target_.find_last_of('/');
            const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
            // The temporary must share the target's folder, since rename cannot cross file
            // systems.
            std::string tmp = DirOf(target_) + "/." + base + ".tmp-XXXXXX";
            fd_ = mkstemp(tmp.data());  // O_EXCL, mode 0600
            if (fd_ < 0) return Fail("cannot create a temporary file in " + Quoted(DirOf(target_)), errno, error);
            // Set only after mkstemp succeeds, so the destructor never unlinks a name this object
            // did not create.
            tmp_ = tmp;
            // The file gets the usual mode for new files (umask applied), or keeps the old file's.
            mode_t mode = 0666;
            if (exists) {
                mode = st.st_mode & 07777;
            } else {
                // The mask can be read only by setting it, so it is put back at once. A mask of
                // 022 turns 0666 into 0644.
                const mode_t mask = umask(0);
                umask(mask);
                mode &= ~mask;
            }
            if (fchmod(fd_, mode) != 0) return Fail("write failed", errno, error);
        }
    }
    if (direct_ && samples < 0) return Fail("cannot be written without knowing its length", 0, error);
    // An unknown length is written as 0 for now; Finish overwrites it.
    if (!WriteAll(fd_, Header(rate, samples < 0 ? 0 : samples))) return Fail("write failed", errno, error);
    return true;
}

bool WavStream::Append(const int16_t* samples, size_t n, std::string* error) {
    if (fd_ < 0) return Fail("not open", 0, error);
    // The limit is checked before anything is written, so a refused call leaves the output and the
    // count unchanged.
    if (written_ + int64_t(n) > kMaxSamples || (announced_ >= 0 && written_ + int64_t(n) > announced_))
        return Fail("more samples than the header holds", 0, error);
    // Little-endian, whatever the machine.
    std::string bytes;
    bytes.reserve(n * 2);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (size_t i = 0; i < n; ++i) Put16(&bytes, uint16_t(samples[i]));
    if (!WriteAll(fd_, bytes)) return Fail("write failed", errno, error);
    written_ += int64_t(n);
    return true;
}

bool WavStream::Finish(std::string* error) {
    if (fd_ < 0) return Fail("not open", 0, error);
    // A short file fails here, before the rename, so an existing target keeps its old content.
    if (announced_ >= 0 && written_ != announced_) return Fail("fewer samples than the header holds", 0, error);
    if (direct_) {
        // Standard output belongs to the whole process and stays open.
        if (fd_ != STDOUT_FILENO && close(fd_) != 0) {
            fd_ = -1;
            return Fail("write failed", errno, error);
        }
        fd_ = -1;
        return true;
    }
    if (announced_ < 0) {
        const std::string h = Header(rate_, written_);
        // pwrite at offset 0 replaces the 44 header bytes with ones of the same length, leaving
        // the samples untouched.
        if (pwrite(fd_, h.data(), h.size(), 0) != ssize_t(h.size())) return Fail("write failed", errno, error);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (fsync(fd_) != 0) return Fail("write failed", errno, error);
    const int closed = close(fd_);
    // Cleared even if close failed, so the destructor does not close the descriptor again.
    fd_ = -1;
    if (closed != 0) return Fail("write failed", errno, error);
    if (rename(tmp_.c_str(), target_.c_str()) != 0) return Fail("cannot rename into place", errno, error);
    // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
    // remove.
    tmp_.clear();
    return true;
}

// The first failing step stops the chain and leaves its message in error; wav's destructor then
// cleans up.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate, std::string* error) {
    WavStream wav;
    return wav.Open(path, rate, int64_t(samples.size()), error) && wav.Append(samples.data(), samples.size(), error) &&
           wav.Finish(error);
}

}  // namespace mt::cli
