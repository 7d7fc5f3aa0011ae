// The fixed-point resampler with a factor and block size from the first bytes
// and arbitrary samples in blocks of varying length: output stays within what
// the factor allows and nothing is read or written out of bounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/resampler/resampler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    // Factors from 1/16 to 16 on a logarithmic scale, and a few just outside.
    const int step = int(data[0] << 8 | data[1]);
    const double factor = std::pow(2.0, (step - 32768) / 8000.0);
    const int max_block = 1 + (data[2] << 8 | data[3]) % 8192;
    mt::Resampler* r = mt::ResamplerNew(max_block, factor);
    if (!r) return 0;
    std::vector<int16_t> samples((size - 6) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), data + 6, samples.size() * 2);
    const size_t block = 1 + (data[4] << 8 | data[5]) % size_t(max_block);
    for (size_t at = 0; at < samples.size(); at += block) {
        const int n = int(std::min(block, samples.size() - at));
        const int16_t* out = nullptr;
        const int got = mt::ResamplerProcess(r, samples.data() + at, n, &out);
        if (got < 0) __builtin_trap();  // n never exceeds the block size it was built for
        if (got > 0 && (!out || got > int(std::ceil(n * factor)) + 2)) __builtin_trap();
        volatile int16_t sink = 0;
        for (int i = 0; i < got; ++i) sink = sink ^ out[i];
    }
    mt::ResamplerFree(r);
    return 0;
}
