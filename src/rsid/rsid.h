// Mode identification: the 15-symbol RSID burst sent before a transmission and
// the detector that searches received audio (11025 samples/s) for such bursts.
#pragma once
#include <cstdint>

namespace mt {

struct RsidDetector;

inline constexpr int kRsidSymbols = 15;    // symbols per burst, 4 bits each
inline constexpr int kRsidCodeCount = 42;  // codes the detector knows

// The burst on the air at 8000 samples/s: 16 tones 172/16 Hz (10.75 Hz) apart,
// tone 0 at the carrier - 1204/16 Hz (seven spacings below it, as other stations
// send it), 743 samples a symbol (the 1024 samples of the detector's 11025/s),
// the last followed by a 128-sample fade.
inline constexpr int kRsidToneSpacing = 172;   // 1/16 Hz
inline constexpr int kRsidTone0Offset = 1204;  // 1/16 Hz below the carrier
inline constexpr int kRsidToneSamples = 743;
inline constexpr int kRsidToneFadeSamples = 128;
// One symbol: tone v (0..15, already mirrored for reverse) of a burst on tx_freq
// (1/16 Hz), half scale, continuing *phase (advanced); the fade follows when last.
// out needs room for 871 samples. Returns the sample count (743 or 871).
int rsid_symbol_samples(uint32_t* phase, int v, int tx_freq, bool last, int16_t* out);
// The tone-0 to carrier distance the detector adds, 1/16 Hz: seven spacings of
// its tone grid, 7 * 11025/1024 Hz (75.37 Hz).
inline constexpr int kRsidCarrierAboveTone0 = 1206;

// The code word of a mode code (below 4096): symbols[j] is the coefficient of x^j of
// (k>>8 + ((k>>4)&15) x + (k&15) x^2) * (x + a)(x + a^2)...(x + a^12) over GF(16).
void rsid_encode(int code, uint8_t symbols[kRsidSymbols]);
// Fills symbols[15] (values 0..15) with the code word of (mode, submode) and returns 1,
// or returns 0 when the pair has no code.
int rsid_code_for(int mode, int submode, uint8_t symbols[15]);
// The code sent for (mode, submode), or -1.
int rsid_code_number_for(int mode, int submode);
// What a received code selects. Returns 1 for the codes of the table; any other
// code gives (PSK, 0) and returns 0.
int rsid_mode_for_code(int code, int* mode, int* submode);
// The i-th known code (table order 1, 2, 4, 22, ..., 110), or -1.
int rsid_known_code(int i);

// Carrier frequency in 1/16 Hz of a burst whose tone 0 lies at detector bin `bin`
// (the bin's frequency plus seven tone spacings, truncated).
int rsid_bin_frequency(int bin);

// The power spectra (1024 bins as received, 11025/2048 Hz each) of the symbols of a
// burst the detector found: at[1][j] those of symbol j where the burst matched,
// at[0][j] and at[2][j] those taken half a symbol earlier and later (null where
// there is none).
struct RsidBurstSpectra {
    const uint32_t* at[3][kRsidSymbols] = {};
};
// The burst's carrier in 1/16 Hz, estimated between the bins: `tones` are its symbols'
// tones as they lie in the received spectrum (0..15, mirrored already), `base` the
// received bin where the search placed tone 0 (its tones on a grid of two bins).
int rsid_refine_carrier(const RsidBurstSpectra& s, const uint8_t tones[kRsidSymbols], int base);

// The detector, created with the audio engine; nullptr when it cannot be allocated.
RsidDetector* rsid_detector_new();
void rsid_detector_free(RsidDetector* d);
// Clears the collected samples, rows and any pending candidate (the range stays).
void rsid_detector_reset(RsidDetector* d);
// Search window in detector bins (11025/2048 Hz each): tone-0 bins from low_bin up
// to high_bin - 31. Limited to 1..1023.
void rsid_set_range(RsidDetector* d, int low_bin, int high_bin);
// What an identification selects: the mode and submode of its code and the carrier
// frequency of the burst, 1/16 Hz.
struct RsidIdentification {
    int mode = 0, submode = 0;
    int frequency = 0;
};

// Runs over a block at 11025 samples/s. On an identification fills *found (when
// given) and returns 1; otherwise returns 0. The caller applies what was found.
// With reverse, bursts are looked for mirrored; a burst of a mode that is never
// sent mirrored (THROB, THROBX) is found as it is sent whatever reverse says.
int rsid_detect(RsidDetector* d, const int16_t* samples, int count, int reverse, RsidIdentification* found);

// The last identification reported by rsid_detect.
struct RsidReport {
    int code = -1;
    int bin = 0;        // tone-0 bin in the received (unmirrored) spectrum
    int mirrored = 0;   // found mirrored (reverse)
    int distance = 0;   // differing symbols, 0 or 1
    int frequency = 0;  // carrier, 1/16 Hz, estimated between the bins
    int mode = 0, submode = 0;
    int sequence = 0;  // 1 for the first report of this detector, 2 for the next, ...
};
const RsidReport* rsid_last_report(const RsidDetector* d);
// Whether a candidate is held, to be reported on the first spectrum that matches nothing.
int rsid_pending(const RsidDetector* d);

}  // namespace mt
