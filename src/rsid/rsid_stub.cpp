// Until mode identification is built: no mode has a code and the detector finds nothing.
#include "rsid/rsid.h"

namespace mt {

struct RsidDetector {
    int low_bin = 37, high_bin = 371;
};

int rsid_code_for(int, int, uint8_t*) { return 0; }
RsidDetector* rsid_detector_new() { return new RsidDetector(); }
void rsid_detector_free(RsidDetector* d) { delete d; }
void rsid_set_range(RsidDetector* d, int low, int high) {
    if (!d) return;
    d->low_bin = low;
    d->high_bin = high;
}
int rsid_detect(RsidDetector*, Station*, const int16_t*, int, int) { return 0; }

}  // namespace mt
