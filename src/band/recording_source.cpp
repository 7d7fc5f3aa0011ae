/*
 * Passes sample requests on to one file reader; until a Load succeeds, reads and length are 0.
 */
#include "band/recording_source.h"

#include "platform/backends/audio_files.h"

namespace mt {

RecordingSource::RecordingSource() = default;
// Defined here because deleting the reader needs its complete type, which the header only
// forward-declares.
RecordingSource::~RecordingSource() = default;

bool RecordingSource::Load(const std::string& path, int rate, std::string* error) {
    auto reader = std::make_unique<cli::SoundFileReader>();
    // A failed open drops only the new reader; a recording loaded earlier stays in place.
    if (!reader->Open(path, rate, error)) return false;
    reader_ = std::move(reader);
    return true;
}

size_t RecordingSource::Read(int16_t* dst, size_t n) { return reader_ ? reader_->Read(dst, n) : 0; }

size_t RecordingSource::Length() const { return reader_ ? reader_->ExpectedLength() : 0; }

std::string RecordingSource::StopReason() const {
    if (!reader_ || reader_->StopReason().empty()) return "";
    return reader_->Name() + ": reading stopped " + reader_->StopReason();
}

}  // namespace mt
