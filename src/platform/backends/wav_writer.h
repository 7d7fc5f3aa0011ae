// Writing what the sound card would have played as a 16-bit mono WAV file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::cli {

// A WAV written as its samples come, so that memory does not grow with its
// length. A regular file (or a new name) appears only when complete: it is
// written to a temporary file made with mkstemp beside it, then renamed into
// place; a symbolic link is written through to its target (also a dangling
// one's). Devices, FIFOs and "-" (standard output) are written directly and never
// replaced; they cannot go back to fix the header, so their length must be
// known when they are opened (NeedsLength).
class WavStream {
  public:
    WavStream() = default;
    ~WavStream();  // unfinished: a temporary file is removed
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // True when path is written directly (standard output, a device, a FIFO).
    static bool NeedsLength(const std::string& path);
    // Opens the output. samples: the total to come, or -1 when unknown (only for
    // an output that does not need the length).
    bool Open(const std::string& path, int rate, int64_t samples, std::string* error);
    bool Append(const int16_t* samples, size_t n, std::string* error);
    // Completes the header, flushes, and puts a regular file under its name.
    bool Finish(std::string* error);

  private:
    bool Fail(const std::string& what, int err, std::string* error);

    std::string name_;    // for messages
    std::string target_;  // the file that gets the WAV
    std::string tmp_;     // the temporary (empty when written directly)
    int fd_ = -1;
    bool direct_ = false;
    int rate_ = 0;
    int64_t announced_ = -1, written_ = 0;
};

// The whole WAV at once, with the rules above.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate, std::string* error);

}  // namespace mt::cli
