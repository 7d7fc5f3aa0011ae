// Mode identification: the 15-symbol RSID burst sent before a transmission and
// the detector that searches received audio (11025 samples/s) for such bursts.
#pragma once
#include <cstdint>

namespace mt {

struct Station;
struct RsidDetector;

// Fills symbols[15] (values 0..15) with the code word of (mode, submode) and returns 1,
// or returns 0 when the pair has no code.
int rsid_code_for(int mode, int submode, uint8_t symbols[15]);

// The detector, created with the audio engine; nullptr when it cannot be allocated.
RsidDetector* rsid_detector_new();
void rsid_detector_free(RsidDetector* d);
// Search window in detector bins (11025/2048 Hz each).
void rsid_set_range(RsidDetector* d, int low_bin, int high_bin);
// Runs over a block at 11025 samples/s; on an identification applies it to the
// station's active channel and returns 1.
int rsid_detect(RsidDetector* d, Station* st, const int16_t* samples, int count, int reverse);

}  // namespace mt
