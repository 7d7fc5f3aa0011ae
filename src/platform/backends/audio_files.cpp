#include "platform/backends/audio_files.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/sndfile_memory_io.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mt::cli {

std::string Quoted(const std::string& name) {
    std::string out = "'";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "'";
}

namespace {

// Samples per read from the file, shared out among its channels.
constexpr int kBlockSamples = 16384;
// Samples past the end of the converter's output buffer that it may touch.
constexpr size_t kConvertedSlack = 16;

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// The converter's quality: 20-bit precision (its errors stay far below the step
// of the 16-bit samples it gives); flat to 98 % of the engine's Nyquist
// frequency (3920 Hz at 8000 samples/s), above the top of any channel's
// passband, and fully attenuated at Nyquist, so nothing of the file above
// 4000 Hz folds into the band.
soxr_quality_spec_t ConverterQuality() {
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_20_BITQ, 0);
    q.passband_end = 0.98;
    q.stopband_begin = 1.0;
    return q;
}

// A WAV file read through libsndfile's virtual I/O with the size field of its
// data chunk shown as 0xFFFFFFFF ("to the end of the file", as a writer to a
// pipe leaves it), for files whose data chunk announces fewer bytes than follow.
struct PatchedWav {
    int fd = -1;
    sf_count_t length = 0, pos = 0;
    sf_count_t field = -1;  // offset of the data chunk's size field
    ~PatchedWav() {
        if (fd >= 0) close(fd);
    }
};

SF_VIRTUAL_IO PatchedWavIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) { return static_cast<PatchedWav*>(u)->length; };
    io.seek = [](sf_count_t offset, int whence, void* u) {
        auto* f = static_cast<PatchedWav*>(u);
        const sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->length : 0;
        f->pos = std::clamp<sf_count_t>(base + offset, 0, f->length);
        return f->pos;
    };
    io.read = [](void* ptr, sf_count_t count, void* u) -> sf_count_t {
        auto* f = static_cast<PatchedWav*>(u);
        const ssize_t got = pread(f->fd, ptr, size_t(std::max<sf_count_t>(count, 0)), off_t(f->pos));
        if (got <= 0) return 0;
        for (sf_count_t i = std::max(f->field, f->pos); i < f->field + 4 && i < f->pos + got; ++i)
            static_cast<unsigned char*>(ptr)[i - f->pos] = 0xFF;
        f->pos += got;
        return got;
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* u) { return static_cast<PatchedWav*>(u)->pos; };
    return io;
}

// libsndfile's log shows a data chunk shorter than the samples that follow it:
// its parser finds no chunk where the data chunk ends and gives up.
bool DataChunkTooShort(SNDFILE* file) {
    char log[2048] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    const char* data = std::strstr(log, "\ndata : ");
    if (!data) return false;
    const char* next = std::strchr(data + 1, '\n');
    if (!next || std::string(data, size_t(next - data)).find("(should be") != std::string::npos) return false;
    const char* eol = std::strchr(next + 1, '\n');
    const std::string after(next + 1, eol ? size_t(eol - next - 1) : std::strlen(next + 1));
    return after.find("Unknown chunk marker") != std::string::npos || after.find("Exiting parser") != std::string::npos;
}

// The offset of the size field of a RIFF WAV's data chunk, or -1.
sf_count_t DataSizeField(int fd, sf_count_t length) {
    unsigned char h[12];
    if (pread(fd, h, 12, 0) != 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) return -1;
    for (sf_count_t at = 12; at + 8 <= length;) {
        if (pread(fd, h, 8, off_t(at)) != 8) return -1;
        if (std::memcmp(h, "data", 4) == 0) return at + 4;
        const sf_count_t size =
            sf_count_t(h[4]) | sf_count_t(h[5]) << 8 | sf_count_t(h[6]) << 16 | sf_count_t(h[7]) << 24;
        at += 8 + size + (size & 1);
    }
    return -1;
}

}  // namespace

struct SoundFileReaderImpl {
    std::string name;
    MemoryFile memory;
    SF_VIRTUAL_IO io = MemoryIo();
    PatchedWav patched;
    SF_VIRTUAL_IO patched_io = PatchedWavIo();
    std::string warning;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    soxr_t soxr = nullptr;
    int rate = 0;  // the engine's
    int block_frames = 0;
    std::vector<int16_t> interleaved;  // a block of frames as read, for more than one channel
    std::vector<int16_t> mono;         // a block of the file, mono, for the converter or the caller
    std::vector<int16_t> converted;    // its output (it reads a little past the end of what it is given)
    size_t mono_used = 0;              // of mono, already handed on
    sf_count_t frames_read = 0;
    bool input_done = false, finished = false;
    bool header_too_long = false;  // the reader shortened the length the header gave
    std::string stop_reason;

    // A WAV whose data chunk announces fewer bytes than follow it (0, as a writer
    // that never went back to fill in the size leaves it, or a wrong count) is
    // read to its end rather than cut where the header says.
    void ReopenToTheEnd(const std::string& path) {
        const sf_count_t announced = info.frames;
        patched.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (patched.fd < 0) return;
        struct stat st {};
        if (fstat(patched.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        patched.length = st.st_size;
        patched.field = DataSizeField(patched.fd, patched.length);
        if (patched.field < 0) return;
        SF_INFO whole{};
        SNDFILE* f = sf_open_virtual(&patched_io, SFM_READ, &whole, &patched);
        if (!f || whole.frames <= announced || whole.channels != info.channels) {
            if (f) sf_close(f);
            return;
        }
        sf_close(file);
        file = f;
        info = whole;
        warning = name + ": its data chunk announces " + std::to_string(announced) + " samples, but " +
                  std::to_string(whole.frames) + " follow: read to the end of the file";
    }

    ~SoundFileReaderImpl() {
        if (file) sf_close(file);
        if (soxr) soxr_delete(soxr);
    }

    void Stop(const std::string& why) {
        if (stop_reason.empty()) stop_reason = "after " + Seconds(double(frames_read) / info.samplerate) + ": " + why;
        input_done = true;
    }

    // Up to n frames of the file as mono 16-bit samples at its own rate, read
    // straight into dst when the file has one channel; 0 at the end.
    size_t ReadFrames(int16_t* dst, size_t n) {
        if (input_done) return 0;
        const int ch = info.channels;
        n = std::min(n, size_t(block_frames));
        sf_count_t got = ch == 1 ? sf_readf_short(file, dst, sf_count_t(n))
                                 : sf_readf_short(file, interleaved.data(), sf_count_t(n));
        if (got <= 0) {
            input_done = true;
            int e = sf_error(file);
            if (e != SF_ERR_NO_ERROR)
                Stop(sf_error_number(e));
            else if (info.frames > 0 && info.frames != SF_COUNT_MAX && frames_read < info.frames)
                Stop("the file ends before the " + Seconds(double(info.frames) / info.samplerate) +
                     " its header announces");
            else if (header_too_long)
                Stop("the file ends before the length its header announces");
            return 0;
        }
        frames_read += got;
        if (ch > 1) {
            // The channels' mean, rounded half away from zero.
            const int16_t* p = interleaved.data();
            for (sf_count_t i = 0; i < got; ++i, p += ch) {
                int sum = 0;
                for (int c = 0; c < ch; ++c) sum += p[c];
                dst[i] = int16_t((sum + (sum >= 0 ? ch / 2 : -(ch / 2))) / ch);
            }
        }
        return size_t(got);
    }

    // Up to n converted samples into dst; 0 once the converter is drained.
    size_t Convert(int16_t* dst, size_t n) {
        size_t got = 0;
        while (got < n && !finished) {
            if (mono_used >= mono.size() && !input_done) {
                mono.resize(size_t(block_frames));
                mono.resize(ReadFrames(mono.data(), mono.size()));
                mono_used = 0;
            }
            const bool flush = input_done && mono_used >= mono.size();
            size_t used = 0, made = 0;
            const size_t room = std::min(n - got, converted.size() - kConvertedSlack);
            soxr_error_t e = soxr_process(soxr, flush ? nullptr : mono.data() + mono_used, mono.size() - mono_used,
                                          &used, converted.data(), room, &made);
            if (e) {
                stop_reason = "rate conversion failed: " + std::string(e);
                finished = true;
                break;
            }
            std::memcpy(dst + got, converted.data(), made * sizeof(int16_t));
            mono_used += used;
            got += made;
            // Drained when all input is in and the converter gives nothing more.
            if (flush && made == 0) finished = true;
        }
        return got;
    }
};

SoundFileReader::SoundFileReader() : impl_(std::make_unique<SoundFileReaderImpl>()) {}
SoundFileReader::~SoundFileReader() = default;

bool SoundFileReader::Open(const std::string& path, int rate, std::string* error) {
    impl_ = std::make_unique<SoundFileReaderImpl>();
    SoundFileReaderImpl& s = *impl_;
    s.name = path == "-" ? "standard input" : Quoted(path);
    if (path == "-") {
        s.file = sf_open_fd(STDIN_FILENO, SFM_READ, &s.info, 0);
        // A stream cannot be read twice: what the header announces is all it gives.
        if (s.file && (s.info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
            (DataChunkTooShort(s.file) || s.info.frames == 0))
            s.warning = s.name + ": its data chunk announces " + std::to_string(s.info.frames) +
                        " samples, and more may follow: only those are read (name the file to read it whole)";
    } else {
        // A FIFO is fine (read as a stream); a folder is not.
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            *error = s.name + ": is a folder, not a sound file";
            return false;
        }
        s.file = sf_open(path.c_str(), SFM_READ, &s.info);
        if (s.file && (s.info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && DataChunkTooShort(s.file))
            s.ReopenToTheEnd(path);
    }
    if (!s.file) {
        *error = s.name + ": " + sf_strerror(nullptr);
        return false;
    }
    return Start(rate, error);
}

bool SoundFileReader::OpenMemory(const std::string& bytes, int rate, std::string* error) {
    impl_ = std::make_unique<SoundFileReaderImpl>();
    SoundFileReaderImpl& s = *impl_;
    s.name = "the sound data";
    s.memory.bytes = bytes;
    s.file = sf_open_virtual(&s.io, SFM_READ, &s.info, &s.memory);
    if (!s.file) {
        *error = s.name + ": " + sf_strerror(nullptr);
        return false;
    }
    return Start(rate, error);
}

bool SoundFileReader::Start(int rate, std::string* error) {
    SoundFileReaderImpl& s = *impl_;
    if (s.info.channels < 1) {
        *error = s.name + ": not a sound file with samples";
        return false;
    }
    if (s.info.samplerate < kMinFileRate || s.info.samplerate > kMaxFileRate) {
        *error = s.name + ": is at " + std::to_string(s.info.samplerate) + " samples/s; a recording of the " +
                 "0..4000 Hz passband needs " + std::to_string(kMinFileRate) + ".." + std::to_string(kMaxFileRate);
        return false;
    }
    // For a file shorter than its header says, libsndfile reads what is there and
    // notes the difference in its log ("data : 84992 (should be 39956)").
    char log[2048] = {};
    sf_command(s.file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    for (const char* p = std::strstr(log, "data :"); p; p = std::strstr(p + 1, "data :")) {
        const char* eol = std::strchr(p, '\n');
        std::string line(p, eol ? size_t(eol - p) : std::strlen(p));
        // A stream written to a pipe puts 0 or a huge placeholder there: no claim.
        unsigned long long said = 0, is = 0;
        if (std::sscanf(line.c_str(), "data : %llu (should be %llu)", &said, &is) == 2 && said > is &&
            said < 0x7FFF0000ull)
            s.header_too_long = true;
    }
    s.rate = rate;
    s.block_frames = std::max(1, kBlockSamples / s.info.channels);
    if (s.info.channels > 1) s.interleaved.resize(size_t(s.block_frames) * size_t(s.info.channels));
    // Float samples beyond full scale are clipped, not wrapped.
    sf_command(s.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (s.info.samplerate != rate) {
        soxr_error_t e = nullptr;
        // Without dither: the same file always gives the same samples.
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;
        const soxr_quality_spec_t q = ConverterQuality();
        s.converted.resize(size_t(s.block_frames) + kConvertedSlack);
        s.soxr = soxr_create(double(s.info.samplerate), double(rate), 1, &e, &io, &q, nullptr);
        if (!s.soxr || e) {
            *error = s.name + ": rate conversion failed: " + std::string(e ? e : "no converter");
            return false;
        }
    }
    return true;
}

size_t SoundFileReader::Read(int16_t* dst, size_t n) {
    SoundFileReaderImpl& s = *impl_;
    if (!s.file || s.finished) return 0;
    if (s.soxr) return s.Convert(dst, n);
    // At the engine's rate: a block of the file at a time (few, large reads),
    // handed out as the engine asks.
    size_t got = 0;
    while (got < n) {
        if (s.mono_used >= s.mono.size()) {
            s.mono.resize(size_t(s.block_frames));
            s.mono.resize(s.ReadFrames(s.mono.data(), s.mono.size()));
            s.mono_used = 0;
            if (s.mono.empty()) break;
        }
        const size_t take = std::min(n - got, s.mono.size() - s.mono_used);
        std::memcpy(dst + got, s.mono.data() + s.mono_used, take * sizeof(int16_t));
        s.mono_used += take;
        got += take;
    }
    if (got == 0) s.finished = true;
    return got;
}

size_t SoundFileReader::ExpectedLength() const {
    const SoundFileReaderImpl& s = *impl_;
    if (!s.file || s.info.frames <= 0 || s.info.frames == SF_COUNT_MAX) return 0;
    return size_t(double(s.info.frames) * s.rate / s.info.samplerate + 0.5);
}

const std::string& SoundFileReader::StopReason() const { return impl_->stop_reason; }
const std::string& SoundFileReader::Warning() const { return impl_->warning; }
const std::string& SoundFileReader::Name() const { return impl_->name; }

bool ReadSoundFile(const std::string& path, int rate, std::vector<int16_t>* out, std::string* error) {
    SoundFileReader r;
    if (!r.Open(path, rate, error)) return false;
    out->clear();
    int16_t buf[4096];
    while (size_t n = r.Read(buf, 4096)) out->insert(out->end(), buf, buf + n);
    if (!r.StopReason().empty()) {
        *error = r.Name() + ": reading stopped " + r.StopReason();
        return false;
    }
    return true;
}

}  // namespace mt::cli
