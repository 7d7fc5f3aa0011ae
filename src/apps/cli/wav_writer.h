// Writing what the sound card would have played as a WAV file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::cli {

// Writes 16-bit mono WAV at `rate` to `path`. A regular file (or a new name)
// appears only when complete: it is written to a temporary file made with
// mkstemp beside it, then renamed into place; a symbolic link is written through
// to its target. Devices, FIFOs and "-" (standard output) are written directly
// and never replaced.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate, std::string* error);

}  // namespace mt::cli
