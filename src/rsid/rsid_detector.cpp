// The RSID detector: a 2048-point spectrum of the last 1024 samples (one symbol at
// 11025 samples/s) every 512 samples, the strongest of 16 tone bins per base bin
// kept for the last 29 spectra (15 symbols, two spectra apart), and a search of
// those rows for the known code words within one symbol error.
#include <algorithm>
#include <cstring>
#include <new>

#include "dsp/fft.h"
#include "engine/station.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

constexpr int kCollect = 1024;        // samples per spectrum: one symbol
constexpr int kHop = 512;             // a spectrum every half symbol
constexpr int kFftSize = 2048;
constexpr int kBins = 1024;           // bins 1..1023 are searched
constexpr int kRows = 29;             // 15 symbols, one every second spectrum
constexpr int kToneSpan = 30;         // tone 15 lies 30 bins above tone 0 (10.75 Hz = 2 bins)
constexpr int kNoEntry = 255;
constexpr int kNoCandidate = 99;
// A base bin b in the mirrored spectrum (Reverse) holds the tone that lies at
// 1024 - b in the received one, which is that burst's tone 15; its tone 0 is 30 bins
// lower. Both searches settle on the lower of two neighbouring matching bins, so the
// reported bin is taken one lower still: 993 - b rounds down in the received spectrum
// just as an unmirrored search does.
constexpr int kMirrorBase = kBins - kToneSpan - 1;

}  // namespace

struct RsidDetector {
    uint8_t codes[kRsidCodeCount][kRsidSymbols];
    uint8_t hash1[256];   // c11 + 16 c12 -> table index
    uint8_t hash2[256];   // c13 + 16 c14 -> table index
    int low_bin = 37, high_bin = 371;
    int16_t input[kCollect];
    int fill = 0;
    int16_t spectrum[kFftSize];
    uint32_t power[kBins];            // power per bin, bin 0 unused (0)
    uint8_t rows[kRows][kBins];       // tone index 0..15 per base bin
    int row = 0;                      // newest row
    int pending = 0, best_dist = 100, best_code = 0, best_bin = 0;
    RsidReport last;
};

namespace {

inline const uint8_t* RowAt(const RsidDetector* d, int offset) {
    return d->rows[((d->row + offset) % kRows + kRows) % kRows];
}

// Symbols of code word idx that differ from the rows at base bin b, counting to 2.
int Distance(const RsidDetector* d, int idx, int b) {
    int diff = 0;
    for (int j = 0; j < kRsidSymbols; ++j) {
        if (RowAt(d, 1 + 2 * j)[b] != d->codes[idx][j] && ++diff == 2) break;
    }
    return diff;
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

// One spectrum: a new row and the code search. Returns 1 when the pending best
// candidate of a run of matching spectra is to be reported (the first spectrum that
// matches nothing after it).
int StepRows(RsidDetector* d) {
    d->row = (d->row + 1) % kRows;
    const int lo = d->low_bin, hi = d->high_bin - kToneSpan - 1;
    FillRow(d, d->rows[d->row], lo, hi);

    const uint8_t* r6 = RowAt(d, -6);   // symbol 11
    const uint8_t* r4 = RowAt(d, -4);   // symbol 12
    const uint8_t* r2 = RowAt(d, -2);   // symbol 13
    const uint8_t* r0 = RowAt(d, 0);    // symbol 14
    int best = kNoCandidate, cand_code = -1, cand_bin = 0;
    for (int b = lo; b <= hi; ++b) {
        int idx = d->hash1[r6[b] + 16 * r4[b]];
        if (idx != kNoEntry) {
            const int dist = Distance(d, idx, b);
            if (dist < 2 && dist < best) best = dist, cand_code = idx, cand_bin = b;
        }
        idx = d->hash2[r2[b] + 16 * r0[b]];
        if (idx != kNoEntry) {
            const int dist = Distance(d, idx, b);
            if (dist < 2 && dist < best) best = dist, cand_code = idx, cand_bin = b;
        }
    }
    if (cand_code >= 0) {
        // The latest of the best matches of the run is kept.
        if (!d->pending || d->best_dist >= best) {
            d->best_dist = best;
            d->best_code = cand_code;
            d->best_bin = cand_bin;
        }
        d->pending = 1;
        return 0;
    }
    if (d->pending) {
        d->pending = 0;
        return 1;
    }
    return 0;
}

void Spectrum(RsidDetector* d, int reverse) {
    std::memcpy(d->spectrum, d->input, sizeof d->input);
    std::fill(d->spectrum + kCollect, d->spectrum + kFftSize, int16_t{0});
    fft_real(d->spectrum, kFftSize);
    const int16_t* x = d->spectrum;
    d->power[0] = 0;
    for (int k = 1; k < kBins; ++k) {
        // Bin k is (x[k], x[2048-k]); mirrored, bin k shows bin 1024-k.
        const int re = reverse ? 1024 - k : k;
        const int32_t a = x[re], b = x[kFftSize - re];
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
    std::memset(d->rows, 0, sizeof d->rows);
    d->fill = 0;
    d->row = 0;
    d->pending = 0;
    d->best_dist = 100;
    d->best_code = 0;
    d->best_bin = 0;
}

void rsid_set_range(RsidDetector* d, int low, int high) {
    if (!d) return;
    d->low_bin = std::clamp(low, 1, kBins - 1);
    d->high_bin = std::clamp(high, 1, kBins - 1);
}

int rsid_detect(RsidDetector* d, Station* st, const int16_t* samples, int count, int reverse) {
    if (!d) return 0;
    if (!samples || count < 0) count = 0;
    const int low = d->low_bin, high = d->high_bin;
    if (reverse) {
        d->low_bin = kBins - high;
        d->high_bin = kBins - low;
    }
    int pos = 0;
    for (;;) {
        const int take = std::min(kCollect - d->fill, count - pos);
        if (take > 0) std::memcpy(d->input + d->fill, samples + pos, static_cast<size_t>(take) * sizeof(int16_t));
        d->fill += take;
        pos += take;
        if (d->fill < kCollect) break;
        Spectrum(d, reverse);
        if (StepRows(d)) {
            d->fill = 0;   // the rest of this block is not examined
            d->low_bin = low, d->high_bin = high;
            RsidReport& rep = d->last;
            rep.code = rsid_known_code(d->best_code);
            rep.bin = reverse ? kMirrorBase - d->best_bin : d->best_bin;
            rep.distance = d->best_dist;
            rep.frequency = rsid_bin_frequency(rep.bin);
            rsid_mode_for_code(rep.code, &rep.mode, &rep.submode);
            rep.sequence += 1;
            if (st) ChannelApplyIdentifiedMode(st, rep.mode, rep.submode, rep.frequency);
            return 1;
        }
        std::memmove(d->input, d->input + kHop, (kCollect - kHop) * sizeof(int16_t));
        d->fill = kCollect - kHop;
    }
    d->low_bin = low, d->high_bin = high;
    return 0;
}

const RsidReport* rsid_last_report(const RsidDetector* d) { return d && d->last.code >= 0 ? &d->last : nullptr; }
int rsid_pending(const RsidDetector* d) { return d ? d->pending : 0; }

}  // namespace mt
