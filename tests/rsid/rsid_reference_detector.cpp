// The RSID detector as it was first written, kept as the reference of the
// side-by-side test: a plain copy transform per spectrum (the transform itself
// from its definition), a scan of the whole spectrum for silence, a branch per
// bin in the code search. The detector in use must report exactly what this one does.
// The carrier of an identification comes from the estimate in use
// (rsid_refine_carrier), given this detector's own spectra: what is compared of it is
// which spectra each detector hands over, and when.
#include "rsid_reference_detector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "../dsp/reference_fft_real.h"
#include "common/modes.h"
#include "dsp/fixed.h"

namespace mt::reference {

namespace {

constexpr int kCollect = 1024;  // samples per spectrum: one symbol
constexpr int kHop = 512;       // a spectrum every half symbol
constexpr int kFftSize = 2048;
constexpr int kBins = 1024;    // bins 1..1023 are searched
constexpr int kRows = 29;      // 15 symbols, one every second spectrum
constexpr int kSpectra = 32;   // spectra kept for the carrier estimate
constexpr int kToneSpan = 30;  // tone 15 lies 30 bins above tone 0 (10.75 Hz = 2 bins)
constexpr int kNoEntry = 255;
constexpr int kNoCandidate = 99;
// A base bin b in the mirrored spectrum (Reverse) holds the tone that lies at
// 1024 - b in the received one, which is that burst's tone 15; its tone 0 is 30 bins
// lower. Both searches settle on the lower of two neighbouring matching bins, so the
// reported bin is taken one lower still: 993 - b rounds down in the received spectrum
// just as an unmirrored search does.
constexpr int kMirrorBase = kBins - kToneSpan - 1;

}  // namespace

// The two ways a burst can arrive: as sent, or mirrored (the receiving channel's
// reverse).
enum Orientation { kAsSent = 0, kMirrored = 1 };

struct RsidDetector {
    uint8_t codes[kRsidCodeCount][kRsidSymbols];
    uint8_t never_mirrored[kRsidCodeCount];  // THROB and THROBX switch reverse off to send
    uint8_t hash1[256];                      // c11 + 16 c12 -> table index
    uint8_t hash2[256];                      // c13 + 16 c14 -> table index
    int low_bin = 37, high_bin = 371;
    int16_t input[kCollect];
    int fill = 0;
    int16_t spectrum[kFftSize];
    uint32_t power[kBins];              // power per bin as searched, bin 0 unused (0)
    uint32_t spectra[kSpectra][kBins];  // power per bin as received, the newest at serial % kSpectra
    uint64_t serial = 0;
    uint8_t rows[2][kRows][kBins];  // per orientation: tone index 0..15 per base bin
    uint8_t row_silent[kRows];      // the row's spectrum had no power in any bin
    int row = 0;                    // newest row
    int pending = 0, best_dist = 100, best_code = 0, best_bin = 0;
    int quiet = 0;             // spectra without a match since the last one
    int hold = 0;              // spectra after a report whose matches are its burst's
    int best_mirrored = 0;     // the candidate's orientation
    uint64_t best_serial = 0;  // the spectrum it matched in
    int best_frequency = 0;    // its carrier, 1/16 Hz
    RsidReport last;
};

namespace {

inline int RowIndex(const RsidDetector* d, int offset) { return ((d->row + offset) % kRows + kRows) % kRows; }

inline const uint8_t* RowAt(const RsidDetector* d, int o, int offset) { return d->rows[o][RowIndex(d, offset)]; }

// Symbols of code word idx that differ from the rows at base bin b, counting to 2.
int Distance(const RsidDetector* d, int o, int idx, int b) {
    int diff = 0;
    for (int j = 0; j < kRsidSymbols; ++j) {
        // A symbol from a spectrum of digital silence held no tone at all.
        const int r = RowIndex(d, 1 + 2 * j);
        if ((d->row_silent[r] || d->rows[o][r][b] != d->codes[idx][j]) && ++diff == 2) break;
    }
    return diff;
}

// The carrier of the burst of code word idx at base bin b that matched in spectrum
// `matched`: the estimate in use, given the spectra of the burst's symbols (those of
// symbol j 28 - 2j spectra before the match, and the ones half a symbol around them).
int Carrier(const RsidDetector* d, int o, int idx, int b, uint64_t matched) {
    RsidBurstSpectra s;
    uint8_t tones[kRsidSymbols];
    const int64_t newest = static_cast<int64_t>(d->serial);
    for (int j = 0; j < kRsidSymbols; ++j) {
        tones[j] = static_cast<uint8_t>(o == kMirrored ? 15 - d->codes[idx][j] : d->codes[idx][j]);
        for (int a = 0; a < 3; ++a) {
            const int64_t at = static_cast<int64_t>(matched) - 29 + 2 * j + a;  // spectrum number
            if (at >= 1 && at <= newest && at + kSpectra > newest) s.at[a][j] = d->spectra[at % kSpectra];
        }
    }
    return rsid_refine_carrier(s, tones, o == kMirrored ? kBins - kToneSpan - b : b);
}

// For every base bin the index t of the strongest of bins b, b+2, ..., b+30 (lowest t
// on ties), as a sliding maximum per bin parity that rescans only when the maximum
// leaves the window.
void FillRow(RsidDetector* d, uint8_t* r, int lo, int hi) {
    const uint32_t* p = d->power;
    for (int parity = 0; parity < 2; ++parity) {
        int best = -1;
        uint32_t best_v = 0;
        for (int b = lo + parity; b <= hi; b += 2) {
            if (best < b) {
                best = b;
                best_v = p[b];
                for (int k = b + 2; k <= b + kToneSpan; k += 2)
                    if (p[k] > best_v) best = k, best_v = p[k];
            } else if (p[b + kToneSpan] > best_v) {
                best = b + kToneSpan;
                best_v = p[best];
            }
            r[b] = static_cast<uint8_t>((best - b) / 2);
        }
    }
}

// The best code match of one spectrum: its distance, code, bin and orientation.
struct Candidate {
    int dist = kNoCandidate, code = -1, bin = 0, orientation = kAsSent;
};

// The code search over one orientation's rows; only_never_mirrored limits it to
// the codes of modes that are never sent mirrored.
void Search(const RsidDetector* d, int o, int lo, int hi, bool only_never_mirrored, Candidate* c) {
    const uint8_t* r6 = RowAt(d, o, -6);  // symbol 11
    const uint8_t* r4 = RowAt(d, o, -4);  // symbol 12
    const uint8_t* r2 = RowAt(d, o, -2);  // symbol 13
    const uint8_t* r0 = RowAt(d, o, 0);   // symbol 14
    for (int b = lo; b <= hi; ++b) {
        for (int idx : {int(d->hash1[r6[b] + 16 * r4[b]]), int(d->hash2[r2[b] + 16 * r0[b]])}) {
            if (idx == kNoEntry || (only_never_mirrored && !d->never_mirrored[idx])) continue;
            const int dist = Distance(d, o, idx, b);
            if (dist < 2 && dist < c->dist) *c = Candidate{dist, idx, b, o};
        }
    }
}

// One spectrum: a new row and the code search. Returns 1 when the pending best
// candidate of a run of matching spectra is to be reported (the first spectrum that
// matches nothing after it). The range (low_bin, high_bin) is that of the received
// spectrum; with reverse the mirrored rows are searched over its mirror, and the
// rows as received over the range itself for the bursts never sent mirrored.
// Mirrored, a THROB burst (never sent mirrored) can match the code of another mode
// one symbol before it matches its own, and a burst of that other mode can match
// the THROB code one symbol after its own. So with reverse a mirrored match with
// a symbol wrong waits a symbol longer (two spectra) for a match as good, and the
// two spectra after a report belong to the burst just reported: a new burst
// cannot match within one symbol of the last one's end.
int StepRows(RsidDetector* d, int reverse) {
    d->row = (d->row + 1) % kRows;
    d->serial += 1;
    std::memcpy(d->spectra[d->serial % kSpectra], d->power, sizeof d->power);
    if (d->pending && d->serial == d->best_serial + 1)
        d->best_frequency = Carrier(d, d->best_mirrored, d->best_code, d->best_bin, d->best_serial);
    d->row_silent[d->row] = *std::max_element(d->power + 1, d->power + kBins) == 0;
    const int lo = d->low_bin, hi = d->high_bin - kToneSpan - 1;
    const int mlo = kBins - d->high_bin, mhi = kBins - d->low_bin - kToneSpan - 1;
    FillRow(d, d->rows[kAsSent][d->row], lo, hi);
    Candidate c;
    if (d->hold > 0) {
        --d->hold;
        return 0;
    }
    if (reverse) {
        uint32_t* p = d->power;
        std::reverse(p + 1, p + kBins);  // bin k now holds bin 1024 - k
        FillRow(d, d->rows[kMirrored][d->row], mlo, mhi);
        Search(d, kMirrored, mlo, mhi, false, &c);
        Search(d, kAsSent, lo, hi, true, &c);
    } else {
        Search(d, kAsSent, lo, hi, false, &c);
    }
    if (c.code >= 0) {
        // The latest of the best matches of the run is kept.
        if (!d->pending || d->best_dist >= c.dist) {
            d->best_dist = c.dist;
            d->best_code = c.code;
            d->best_bin = c.bin;
            d->best_mirrored = c.orientation == kMirrored;
            d->best_serial = d->serial;
            d->best_frequency = Carrier(d, c.orientation, c.code, c.bin, d->serial);
        }
        d->pending = 1;
        d->quiet = 0;
        return 0;
    }
    if (d->pending) {
        const int wait = reverse && d->best_mirrored && d->best_dist > 0 ? 2 : 1;
        if (++d->quiet < wait) return 0;
        d->pending = 0;
        d->hold = 2;
        return 1;
    }
    return 0;
}

void Spectrum(RsidDetector* d) {
    std::memcpy(d->spectrum, d->input, sizeof d->input);
    std::fill(d->spectrum + kCollect, d->spectrum + kFftSize, int16_t{0});
    reference_fft_real(d->spectrum, kFftSize);
    const int16_t* x = d->spectrum;
    d->power[0] = 0;
    for (int k = 1; k < kBins; ++k) {
        // Bin k is (x[k], x[2048-k]).
        const int32_t a = x[k], b = x[kFftSize - k];
        d->power[k] = static_cast<uint32_t>(a * a) + static_cast<uint32_t>(b * b);
    }
}

}  // namespace

RsidDetector* rsid_detector_new() {
    auto* d = new (std::nothrow) RsidDetector;
    if (!d) return nullptr;
    std::memset(d->hash1, kNoEntry, sizeof d->hash1);
    std::memset(d->hash2, kNoEntry, sizeof d->hash2);
    for (int i = 0; i < kRsidCodeCount; ++i) {
        rsid_encode(rsid_known_code(i), d->codes[i]);
        const uint8_t* c = d->codes[i];
        d->hash1[c[11] + 16 * c[12]] = static_cast<uint8_t>(i);
        d->hash2[c[13] + 16 * c[14]] = static_cast<uint8_t>(i);
        int mode = 0, submode = 0;
        rsid_mode_for_code(rsid_known_code(i), &mode, &submode);
        d->never_mirrored[i] = mode == ModeThrob || mode == ModeThrobx;
    }
    rsid_detector_reset(d);
    return d;
}

void rsid_detector_free(RsidDetector* d) { delete d; }

void rsid_detector_reset(RsidDetector* d) {
    if (!d) return;
    std::memset(d->input, 0, sizeof d->input);
    std::memset(d->spectrum, 0, sizeof d->spectrum);
    std::memset(d->power, 0, sizeof d->power);
    std::memset(d->spectra, 0, sizeof d->spectra);
    std::memset(d->rows, 0, sizeof d->rows);
    d->fill = 0;
    d->row = 0;
    d->pending = 0;
    d->best_dist = 100;
    d->best_code = 0;
    d->best_bin = 0;
    d->best_mirrored = 0;
    d->best_serial = 0;
    d->best_frequency = 0;
    d->serial = 0;
    d->quiet = 0;
    d->hold = 0;
    std::memset(d->row_silent, 1, sizeof d->row_silent);  // no spectrum yet: nothing heard
}

void rsid_set_range(RsidDetector* d, int low, int high) {
    if (!d) return;
    d->low_bin = std::clamp(low, 1, kBins - 1);
    d->high_bin = std::clamp(high, 1, kBins - 1);
}

int rsid_detect(RsidDetector* d, const int16_t* samples, int count, int reverse, RsidIdentification* found) {
    if (!d) return 0;
    if (!samples || count < 0) count = 0;
    int pos = 0;
    for (;;) {
        const int take = std::min(kCollect - d->fill, count - pos);
        if (take > 0) std::memcpy(d->input + d->fill, samples + pos, static_cast<size_t>(take) * sizeof(int16_t));
        d->fill += take;
        pos += take;
        if (d->fill < kCollect) break;
        Spectrum(d);
        if (StepRows(d, reverse)) {
            d->fill = 0;  // the rest of this block is not examined
            RsidReport& rep = d->last;
            rep.code = rsid_known_code(d->best_code);
            rep.mirrored = d->best_mirrored;
            rep.bin = d->best_mirrored ? kMirrorBase - d->best_bin : d->best_bin;
            rep.distance = d->best_dist;
            rep.frequency = d->best_frequency;
            rsid_mode_for_code(rep.code, &rep.mode, &rep.submode);
            rep.sequence += 1;
            if (found) *found = RsidIdentification{rep.mode, rep.submode, rep.frequency};
            return 1;
        }
        std::memmove(d->input, d->input + kHop, (kCollect - kHop) * sizeof(int16_t));
        d->fill = kCollect - kHop;
    }
    return 0;
}

const RsidReport* rsid_last_report(const RsidDetector* d) { return d && d->last.code >= 0 ? &d->last : nullptr; }
int rsid_pending(const RsidDetector* d) { return d ? d->pending : 0; }

}  // namespace mt::reference
