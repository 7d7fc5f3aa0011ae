// A recording as the station's sound input: a WAV or FLAC file at any rate and
// channel count, converted to mono at the device rate as the CLI converts it, and
// delivered once from start to end. The file is read and converted block by block
// as the device asks for samples, so it plays from the moment it is opened.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/instant_streams.h"

namespace mt {

namespace cli {
class SoundFileReader;
}

class RecordingSource : public SampleSource {
  public:
    RecordingSource();
    ~RecordingSource() override;
    // Opens the file and checks its header; false and *error (naming the file) if
    // it cannot be read.
    bool Load(const std::string& path, int rate, std::string* error);
    size_t Read(int16_t* dst, size_t n) override;
    // Samples at the device rate the file's header announces (0 if it gives none).
    size_t Length() const;
    // After the end: "" when the file ended normally, otherwise the message
    // naming the file and where its reading stopped.
    std::string StopReason() const;

  private:
    std::unique_ptr<cli::SoundFileReader> reader_;
};

}  // namespace mt
