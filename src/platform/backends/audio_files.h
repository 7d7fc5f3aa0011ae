// Reading user sound files into the engine's format and writing what the sound
// card would have played.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/wav_writer.h"

namespace mt::cli {

// File names in messages: in single quotes, with control characters and quotes
// written as \xNN, so that a name cannot drive the terminal.
std::string Quoted(const std::string& name);

// Input sample rates the reader takes: below 8000 samples/s the 0..4000 Hz
// passband does not fit; above the top the rate converter cannot go down to 8000.
inline constexpr int kMinFileRate = 8000;
inline constexpr int kMaxFileRate = 2000000;

struct SoundFileReaderImpl;

// A WAV or FLAC (any rate in the range above, any channel count) read block by
// block and converted to mono 16-bit at the engine's rate as it goes (channels
// averaged, libsoxr's converter in its streaming form). A file at the engine's
// rate is read as 16-bit integers, 16384 samples a read, and copied out as asked
// (no float on the way; the large reads cost less than reading straight into
// the engine's smaller buffers). Memory does not depend on the file's length or
// on what its header claims.
class SoundFileReader {
  public:
    SoundFileReader();
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // A file, or standard input for "-". False with *error naming the file.
    bool Open(const std::string& path, int rate, std::string* error);
    // The bytes of a file held in memory (tests and fuzzing).
    bool OpenMemory(const std::string& bytes, int rate, std::string* error);

    // Up to n converted samples; 0 at the end of the file or where it stopped.
    size_t Read(int16_t* dst, size_t n);
    // After the end: "" when the file ended normally, otherwise where and why the
    // reading stopped ("after 12.5 s: ...").
    const std::string& StopReason() const;
    const std::string& Name() const;  // quoted, as in messages
    // After Open: "" or what was wrong with the file and how it is read anyway.
    const std::string& Warning() const;
    // Converted samples the header announces (0 when it gives no length).
    size_t ExpectedLength() const;

  private:
    bool Start(int rate, std::string* error);
    std::unique_ptr<SoundFileReaderImpl> impl_;
};

// Reads a whole file with SoundFileReader (small files: tests and tools).
bool ReadSoundFile(const std::string& path, int rate, std::vector<int16_t>* out, std::string* error);

}  // namespace mt::cli
