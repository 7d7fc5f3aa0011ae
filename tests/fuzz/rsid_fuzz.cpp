// The RSID detector on arbitrary audio at 11025 samples/s, in blocks of
// arbitrary sizes, with the search range and the sideband from the first bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rsid/rsid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    mt::RsidDetector* d = mt::rsid_detector_new();
    if (!d) return 0;
    const int low = data[0] * 4, high = low + 32 + data[1] * 4;
    mt::rsid_set_range(d, low, high);
    const int reverse = data[2] & 1;
    const size_t block = 1 + data[3] * 37;
    std::vector<int16_t> samples((size - 4) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), data + 4, samples.size() * 2);
    for (size_t at = 0; at < samples.size(); at += block) {
        int n = int(std::min(block, samples.size() - at));
        mt::RsidIdentification found{};
        if (mt::rsid_detect(d, samples.data() + at, n, reverse, &found)) {
            const mt::RsidReport* r = mt::rsid_last_report(d);
            if (!r || r->distance < 0 || r->distance > 1) __builtin_trap();
            // An identification always lies inside the passband it was searched in.
            if (found.frequency < 0 || found.frequency > 4000 * 16) __builtin_trap();
        }
    }
    mt::rsid_detector_free(d);
    return 0;
}
