/*
 * Lets libsndfile treat a MemoryFile as a file: MemoryIo hands out the callbacks, and libsndfile
 * passes the MemoryFile back to each as the user pointer. Reads, writes and seeks share the one
 * position in it, which the caller must keep alive while the sound file is open.
 */
#include "platform/backends/sndfile_memory_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mt::cli {

namespace {

sf_count_t MemLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : sf_count_t(m->bytes.size());
    // Refuses a position before the start; with base 10, an offset of -11 fails. The upper bound
    // also keeps the sum from overflowing.
    if (offset < -base || offset > (sf_count_t(1) << 40)) return -1;
    m->pos = base + offset;
    return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    sf_count_t size = sf_count_t(m->bytes.size());
    if (count <= 0 || m->pos >= size) return 0;
    sf_count_t n = std::min(count, size - m->pos);
    std::memcpy(ptr, m->bytes.data() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user) {
    MemoryFile* m = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    size_t end = size_t(m->pos) + size_t(count);
    // A position past the end leaves a gap that resize fills with zeros: 4 bytes written at 14
    // into 10 bytes give 18, with 10 to 13 zero.
    if (end > m->bytes.size()) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, ptr, size_t(count));
    m->pos += count;
    return count;
}
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

SF_VIRTUAL_IO MemoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = MemLength;
    io.seek = MemSeek;
    io.read = MemRead;
    io.write = MemWrite;
    io.tell = MemTell;
    return io;
}

}  // namespace mt::cli
