// The reference RSID detector of the side-by-side test (same interface as the one
// in use, in its own namespace).
#pragma once
#include <cstdint>

#include "rsid/rsid.h"

namespace mt::reference {

struct RsidDetector;
RsidDetector* rsid_detector_new();
void rsid_detector_free(RsidDetector* d);
void rsid_detector_reset(RsidDetector* d);
void rsid_set_range(RsidDetector* d, int low_bin, int high_bin);
int rsid_detect(RsidDetector* d, const int16_t* samples, int count, int reverse, RsidIdentification* found);
const RsidReport* rsid_last_report(const RsidDetector* d);
int rsid_pending(const RsidDetector* d);

}  // namespace mt::reference
