// A recording as the station's sound input: a WAV or FLAC file at any rate and
// channel count, converted to mono at the device rate as the CLI converts it, and
// delivered once from start to end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/instant_streams.h"

namespace mt {

class RecordingSource : public SampleSource {
  public:
    // Reads and converts the whole file; false and *error (naming the file) if it
    // cannot be read.
    bool Load(const std::string& path, int rate, std::string* error);
    size_t Read(int16_t* dst, size_t n) override;
    size_t Length() const { return samples_.size(); }

  private:
    std::vector<int16_t> samples_;
    size_t pos_ = 0;
};

}  // namespace mt
