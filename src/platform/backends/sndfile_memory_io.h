// libsndfile's virtual I/O over bytes in memory: a file held in memory is read
// (tests, fuzzing) or a WAV is built before it is written out.
#pragma once
#include <sndfile.h>

#include <string>

namespace mt::cli {

// Read-only, or growing on writes.
struct MemoryFile {
    std::string bytes;
    sf_count_t pos = 0;
};

// The callbacks over a MemoryFile given as the user pointer.
SF_VIRTUAL_IO MemoryIo();

}  // namespace mt::cli
