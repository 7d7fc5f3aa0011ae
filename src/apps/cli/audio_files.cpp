/*
 * Decodes sound files, standard input or bytes in memory into mono 16-bit samples at the rate the
 * caller asks for. Opening makes a fresh state, Start checks the format and sizes the buffers, and
 * Read then pulls: when its ready samples run out, Refill takes a block from ReadBlock, which
 * mixes the channels, and passes it through the rate converter if the rates differ. An early end
 * does not make Read fail; it leaves a reason to be looked at after the last samples, as
 * ReadSoundFile does.
 */
#include "apps/cli/audio_files.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apps/cli/sndfile_memory_io.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mt::cli {

// Control characters, quotes and backslashes become hex escapes, so a line feed shows as \x0A and
// cannot break the message. Going through unsigned char keeps bytes from 0x80 up out of the
// control range, so UTF-8 names pass unchanged.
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

// Frames per read from the file, shared out among its channels.
constexpr int kBlockSamples = 16384;

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

// State of one open source. Samples move from interleaved to mono, through converted when src is
// set, and end in ready; mono_used and ready_pos mark how far a stage has been consumed.
// input_done means the file gives no more, finished that nothing more will reach ready.
struct SoundFileReaderImpl {
    std::string name;
    MemoryFile memory;
    SF_VIRTUAL_IO io = MemoryIo();
    SNDFILE* file = nullptr;
    SF_INFO info{};
    SRC_STATE* src = nullptr;
    double ratio = 1;
    int block_frames = 0;
    std::vector<float> interleaved, mono, converted;
    size_t mono_used = 0;        // of mono, already given to the converter
    std::vector<int16_t> ready;  // converted samples not yet read
    size_t ready_pos = 0;
    sf_count_t frames_read = 0;
    bool input_done = false, finished = false;
    bool header_too_long = false;  // the reader shortened the length the header gave
    std::string stop_reason;

    ~SoundFileReaderImpl() {
        if (file) sf_close(file);
        if (src) src_delete(src);
    }

    // Keeps the first reason only. The time is counted in frames at the file's own rate: 80000
    // frames at 8000 per second give "after 10.0 s".
    void Stop(const std::string& why) {
        if (stop_reason.empty()) stop_reason = "after " + Seconds(double(frames_read) / info.samplerate) + ": " + why;
        input_done = true;
    }

    // Reads the next block of frames into `mono`.
    void ReadBlock() {
        mono.clear();
        mono_used = 0;
        sf_count_t got = sf_readf_float(file, interleaved.data(), block_frames);
        // Zero frames is a normal end unless libsndfile holds an error or the header promised
        // more. A frame count of 0 or SF_COUNT_MAX is no promise, so it gives no reason to
        // complain.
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
            return;
        }
        frames_read += got;
        const int ch = info.channels;
        mono.resize(size_t(got));
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0;
            for (int c = 0; c < ch; ++c) {
                float v = interleaved[size_t(i) * size_t(ch) + size_t(c)];
                // A NaN or infinity in a float file counts as silence; let through, it would
                // spread in the converter's filter to the samples around it.
                sum += std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
            mono[size_t(i)] = sum / float(ch);
        }
    }

    static int16_t ToSample(float v) {
        // Full scale is 32768, so 1.0 is held at 32767 while -1.0 reaches -32768. The clamp is
        // needed although the mix is already limited, because the converter's filter can overshoot
        // its input.
        if (!std::isfinite(v)) return 0;
        long s = std::lround(std::clamp(v * 32768.0f, -32768.0f, 32767.0f));
        return int16_t(s);
    }

    // Produces the next converted samples into `ready`.
    void Refill() {
        ready.clear();
        ready_pos = 0;
        if (finished) return;
        if (!src) {
            if (!input_done) ReadBlock();
            for (float v : mono) ready.push_back(ToSample(v));
            mono.clear();
            // mono is empty once ReadBlock meets the end, so the last block went out one call
            // earlier and nothing is left to drain.
            if (input_done) finished = true;
            return;
        }
        // ReadBlock overwrites mono, so it may run only when the converter has taken all of it.
        if (mono_used >= mono.size() && !input_done) ReadBlock();
        SRC_DATA d{};
        d.data_in = mono.data() + mono_used;
        d.input_frames = long(mono.size() - mono_used);
        d.data_out = converted.data();
        d.output_frames = long(converted.size());
        d.src_ratio = ratio;
        // After the last block the converter still holds delayed samples; this flag makes it give
        // them out over further calls without input.
        d.end_of_input = input_done ? 1 : 0;
        int e = src_process(src, &d);
        if (e) {
            stop_reason = "rate conversion failed: " + std::string(src_strerror(e));
            finished = true;
            return;
        }
        mono_used += size_t(d.input_frames_used);
        for (long i = 0; i < d.output_frames_gen; ++i) ready.push_back(ToSample(converted[size_t(i)]));
        // The converter is drained when all input is in and it gives nothing more.
        if (input_done && mono_used >= mono.size() && d.output_frames_gen == 0) finished = true;
    }
};

SoundFileReader::SoundFileReader() : impl_(std::make_unique<SoundFileReaderImpl>()) {}
SoundFileReader::~SoundFileReader() = default;

bool SoundFileReader::Open(const std::string& path, int rate, std::string* error) {
    impl_ = std::make_unique<SoundFileReaderImpl>();
    SoundFileReaderImpl& s = *impl_;
    s.name = path == "-" ? "standard input" : Quoted(path);
    if (path == "-") {
        // The closing 0 leaves the descriptor open when sf_close runs.
        s.file = sf_open_fd(STDIN_FILENO, SFM_READ, &s.info, 0);
    } else {
        // A FIFO is fine (read as a stream); a folder is not.
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            *error = s.name + ": is a folder, not a sound file";
            return false;
        }
        s.file = sf_open(path.c_str(), SFM_READ, &s.info);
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
        // sscanf lets white space match a line break, so the line is cut out first to keep a match
        // from running into the next log entry.
        std::string line(p, eol ? size_t(eol - p) : std::strlen(p));
        // A stream written to a pipe puts 0 or a huge placeholder there: no claim.
        unsigned long long said = 0, is = 0;
        if (std::sscanf(line.c_str(), "data : %llu (should be %llu)", &said, &is) == 2 && said > is &&
            said < 0x7FFF0000ull)
            s.header_too_long = true;
    }
    s.block_frames = std::max(1, kBlockSamples / s.info.channels);
    s.interleaved.resize(size_t(s.block_frames) * size_t(s.info.channels));
    if (s.info.samplerate != rate) {
        int e = 0;
        s.src = src_new(SRC_SINC_BEST_QUALITY, 1, &e);
        if (!s.src) {
            *error = s.name + ": rate conversion failed: " + src_strerror(e);
            return false;
        }
        s.ratio = double(rate) / double(s.info.samplerate);
        // Room for a whole block plus a margin: mono from 44100 to 8000 gives ceil(2972.2) + 64 =
        // 3037. Output that does not fit is not lost, since mono_used records how far the input
        // was taken.
        s.converted.resize(size_t(std::ceil(s.block_frames * s.ratio)) + 64);
    }
    return true;
}

size_t SoundFileReader::Read(int16_t* dst, size_t n) {
    SoundFileReaderImpl& s = *impl_;
    size_t got = 0;
    while (got < n && s.file) {
        if (s.ready_pos >= s.ready.size()) {
            if (s.finished) break;
            // Refill may add nothing, so the loop tests the state again; a result below n
            // therefore means the end or a stop, not a pause.
            s.Refill();
            continue;
        }
        size_t take = std::min(n - got, s.ready.size() - s.ready_pos);
        std::memcpy(dst + got, s.ready.data() + s.ready_pos, take * sizeof(int16_t));
        s.ready_pos += take;
        got += take;
    }
    return got;
}

const std::string& SoundFileReader::StopReason() const { return impl_->stop_reason; }
const std::string& SoundFileReader::Name() const { return impl_->name; }

bool ReadSoundFile(const std::string& path, int rate, std::vector<int16_t>* out, std::string* error) {
    SoundFileReader r;
    if (!r.Open(path, rate, error)) return false;
    // Left untouched if opening fails; after a stop in mid-file it holds the samples read up to
    // there, although the result is false.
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
