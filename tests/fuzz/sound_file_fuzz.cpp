// The sound-file reader on arbitrary bytes: WAV, FLAC or anything libsndfile
// recognises, with any header; converted to the engine's rate (8000, or 11025
// for inputs of odd length).
#include <cstdint>
#include <string>

#include "platform/backends/audio_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::cli::SoundFileReader reader;
    std::string error;
    const int rate = size % 2 ? 11025 : 8000;
    if (!reader.OpenMemory(std::string(reinterpret_cast<const char*>(data), size), rate, &error)) return 0;
    // Highly compressed input can stand for hours of audio: a few minutes are enough.
    int16_t buf[4096];
    size_t total = 0;
    while (size_t n = reader.Read(buf, 4096)) {
        total += n;
        if (total > size_t(rate) * 120) break;
    }
    return 0;
}
