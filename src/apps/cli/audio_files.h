// Reading user sound files into the engine's format and writing what the sound
// card would have played.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::cli {

// Reads a WAV or FLAC (any rate, any channel count) and converts it to mono 16-bit
// at `rate` samples per second (channels averaged, libsamplerate's best converter).
// Returns false and sets *error to a message naming the file on failure.
bool ReadSoundFile(const std::string& path, int rate, std::vector<int16_t>* out, std::string* error);

// Writes 16-bit mono WAV at `rate`. The file appears under `path` only when complete
// (written to a temporary file beside it, then renamed).
bool WriteWavAtomically(const std::string& path, const std::vector<int16_t>& samples, int rate,
                        std::string* error);

}  // namespace mt::cli
