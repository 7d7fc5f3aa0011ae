/*
 * Serves the engine's sound input from a libsndfile file or a sample vector and writes its output
 * through a second libsndfile handle. The setters close what they replace and note the new source
 * or path; Open then opens the file, checks it and passes this object to an instant stream as its
 * sample source or sink. From there Read and Write do the transfer and keep the end and failure
 * flags. Refusals by Open leave their reason in last_error_.
 */
#include "platform/backends/file_sound.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace mt {

FileSoundDevice::~FileSoundDevice() {
    CloseInputFile();
    FinishOutput();
}

void FileSoundDevice::SetInputFile(const std::string& path) {
    CloseInputFile();
    input_path_ = path;
    // Read tests the vector before the file, so a leftover true here would hide the new file.
    has_samples_ = false;
    input_done_ = false;
}

void FileSoundDevice::SetInputSamples(std::vector<int16_t> samples) {
    CloseInputFile();
    input_path_.clear();
    samples_ = std::move(samples);
    sample_pos_ = 0;
    has_samples_ = true;
    // An empty vector is exhausted at once, before any Read.
    input_done_ = samples_.empty();
}

void FileSoundDevice::SetOutputFile(const std::string& path) {
    // Must come before the path changes, as a failure message built here names output_path_.
    FinishOutput();
    output_path_ = path;
}

void FileSoundDevice::CloseInputFile() {
    if (in_) sf_close(in_);
    in_ = nullptr;
}

// With no file open, the result still reports a failed write of the last one, until Open starts
// another.
bool FileSoundDevice::FinishOutput() {
    if (!out_) return !write_failed_;
    bool ok = sf_close(out_) == 0 && !write_failed_;
    if (!ok && last_error_.empty()) last_error_ = output_path_ + ": could not be completed";
    out_ = nullptr;
    out_rate_ = 0;
    return ok;
}

size_t FileSoundDevice::Read(int16_t* dst, size_t n) {
    size_t got = 0;
    if (has_samples_) {
        // With 1000 samples, position 900 and n = 256, this gives 100 and marks the input done.
        got = std::min(n, samples_.size() - sample_pos_);
        if (got > 0) std::memcpy(dst, samples_.data() + sample_pos_, got * sizeof(int16_t));
        sample_pos_ += got;
        if (sample_pos_ >= samples_.size()) input_done_ = true;
    } else if (in_) {
        sf_count_t r = sf_read_short(in_, dst, static_cast<sf_count_t>(n));
        got = r > 0 ? static_cast<size_t>(r) : 0;
        // A short read is the end, and so is an error, which counts as 0. A file whose length is
        // an exact multiple of n is marked only by the next read.
        if (got < n) input_done_ = true;
    }
    return got;
}

int FileSoundDevice::Write(const int16_t* src, size_t n) {
    if (!out_) return kWriteFailed;
    sf_count_t w = sf_write_short(out_, src, static_cast<sf_count_t>(n));
    if (w != static_cast<sf_count_t>(n)) {
        write_failed_ = true;
        last_error_ = output_path_ + ": write failed: " + sf_strerror(out_);
        return kWriteFailed;
    }
    written_ += w;
    return 0;
}

std::unique_ptr<SoundStream> FileSoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) {
    auto fail = [&](int code, const std::string& why) -> std::unique_ptr<SoundStream> {
        last_error_ = why;
        if (error) *error = code;
        return nullptr;
    };
    if (!events) return fail(kCannotOpen, "no event queue");
    if (dir == SoundDirection::Input) {
        if (!HasInput()) return fail(kCannotOpen, "no input file");
        // A file still open is reused, so reading continues where it stopped.
        if (!has_samples_ && !in_) {
            SF_INFO info{};
            in_ = sf_open(input_path_.c_str(), SFM_READ, &info);
            if (!in_) return fail(kCannotOpen, input_path_ + ": cannot be read: " + sf_strerror(nullptr));
            if (info.channels != 1) {
                CloseInputFile();
                return fail(kNotMono, input_path_ + ": has " + std::to_string(info.channels) +
                                          " channels; the sound input takes mono");
            }
            if (info.samplerate != rate) {
                CloseInputFile();
                return fail(kWrongRate, input_path_ + ": is at " + std::to_string(info.samplerate) +
                                            " samples/s; the sound input runs at " + std::to_string(rate));
            }
            input_done_ = info.frames == 0;
        }
        if (error) *error = 0;
        events->Push({SoundEvent::Opened, dir, -1, 0});
        return MakeInstantInputStream(this, events, nullptr);
    }
    if (!HasOutput()) return fail(kCannotOpen, "no output file");
    // A WAV header holds one sample rate, so a file already begun cannot continue at another.
    if (out_ && out_rate_ != rate)
        return fail(kWrongRate, output_path_ + ": already written at " + std::to_string(out_rate_) +
                                    " samples/s, not " + std::to_string(rate));
    if (!out_) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        out_ = sf_open(output_path_.c_str(), SFM_WRITE, &info);
        if (!out_) return fail(kCannotOpen, output_path_ + ": cannot be written: " + sf_strerror(nullptr));
        out_rate_ = rate;
        write_failed_ = false;
    }
    if (error) *error = 0;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    return MakeInstantOutputStream(this, events, nullptr);
}

}  // namespace mt
