/*
 * Keeps a whole converted recording in memory: Load replaces it and rewinds, and Read copies out
 * the next samples, fewer than asked at the end and then 0. A failed Load leaves the earlier
 * samples and position as they were.
 */
#include "band/recording_source.h"

#include <algorithm>

#include "apps/cli/audio_files.h"

namespace mt {

bool RecordingSource::Load(const std::string& path, int rate, std::string* error) {
    std::vector<int16_t> samples;
    if (!cli::ReadSoundFile(path, rate, &samples, error)) return false;
    samples_ = std::move(samples);
    pos_ = 0;
    return true;
}

size_t RecordingSource::Read(int16_t* dst, size_t n) {
    size_t k = std::min(n, samples_.size() - pos_);
    std::copy_n(samples_.begin() + long(pos_), k, dst);
    pos_ += k;
    return k;
}

}  // namespace mt
