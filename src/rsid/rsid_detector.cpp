// The RSID detector: a 2048-point spectrum of the last 1024 samples (one symbol at
// 11025 samples/s) every 512 samples, the strongest of 16 tone bins per base bin
// kept for the last 29 spectra (15 symbols, two spectra apart), and a search of
// those rows for the known code words within one symbol error.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "common/modes.h"
#include "dsp/fft.h"
#include "dsp/fixed.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

constexpr int kCollect = 1024;  // samples per spectrum: one symbol
constexpr int kHop = 512;       // a spectrum every half symbol
constexpr int kFftSize = 2048;
constexpr int kBins = 1024;  // bins 1..1023 are searched
constexpr int kRows = 29;    // 15 symbols, one every second spectrum
// Spectra kept for the carrier estimate: a burst's 29 and the one before, until the
// spectrum after the match (a power of two for the ring's index).
constexpr int kSpectra = 32;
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
    // The keys in use as bits for a vector test, by hash (0 hash1, 1 hash2) and by
    // whether they are those of codes never sent mirrored only (1) or of any code (0):
    // key_bits[h][n][0][k] has bit t set when key t + 16 k (t < 8) hashes to a code,
    // key_bits[h][n][1][k] the same for t - 8 (t >= 8); both halves of 32 bytes alike.
    alignas(32) uint8_t key_bits[2][2][2][32];
    // By hash, the same choice of codes and symbol (0 or 1): symbol j of the code word
    // each key hashes to, 255 for keys that hash to none.
    alignas(64) uint8_t key_symbol[2][2][2][256];
    int low_bin = 37, high_bin = 371;
    int16_t input[kCollect];
    int fill = 0;
    int16_t spectrum[kFftSize];
    uint32_t mirrored_power[kBins];     // with reverse, bin k holds the power of bin 1024 - k
    int power_seen = 0;                 // some bin of the newest spectrum has power
    uint32_t spectra[kSpectra][kBins];  // power per bin as received, bin 0 unused (0)
    uint64_t serial = 0;                // the newest spectrum's number, spectra[serial % kSpectra]
    uint8_t rows[2][kRows][kBins];      // per orientation: tone index 0..15 per base bin
    uint8_t row_silent[kRows];          // the row's spectrum had no power in any bin
    int row = 0;                        // newest row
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

// The rows that hold symbols 0..14 of a burst ending in the newest row, for one
// orientation, and whether any of them came from a spectrum of digital silence
// (such a symbol held no tone at all and differs from every code word).
struct SymbolRows {
    const uint8_t* row[kRsidSymbols];
    uint8_t silent[kRsidSymbols];
};

void GetSymbolRows(const RsidDetector* d, int o, SymbolRows* s) {
    for (int j = 0; j < kRsidSymbols; ++j) {
        const int r = RowIndex(d, 1 + 2 * j);
        s->row[j] = d->rows[o][r];
        s->silent[j] = d->row_silent[r];
    }
}

// Symbols of code word idx that differ from the rows at base bin b, counting to 2.
int Distance(const RsidDetector* d, const SymbolRows& s, int idx, int b) {
    const uint8_t* w = d->codes[idx];
    // Most hashed candidates differ in both of their first two symbols already.
    int diff = (s.silent[0] | (s.row[0][b] != w[0])) + (s.silent[1] | (s.row[1][b] != w[1]));
    for (int j = 2; j < kRsidSymbols && diff < 2; ++j) diff += s.silent[j] | (s.row[j][b] != w[j]);
    return diff;
}

inline const uint32_t* Newest(const RsidDetector* d) { return d->spectra[d->serial % kSpectra]; }

// The carrier of the burst of code word idx at base bin b that matched in spectrum
// `matched`, from the spectra of its symbols still kept (those of symbol j lie
// 28 - 2j spectra before it).
int Carrier(const RsidDetector* d, int o, int idx, int b, uint64_t matched) {
    RsidBurstSpectra s;
    uint8_t tones[kRsidSymbols];
    const int64_t newest = static_cast<int64_t>(d->serial);
    for (int j = 0; j < kRsidSymbols; ++j) {
        tones[j] = static_cast<uint8_t>(o == kMirrored ? 15 - d->codes[idx][j] : d->codes[idx][j]);
        for (int a = 0; a < 3; ++a) {
            const int64_t at = static_cast<int64_t>(matched) - kRows + 2 * j + a;  // its number
            if (at >= 1 && at <= newest && at + kSpectra > newest) s.at[a][j] = d->spectra[at % kSpectra];
        }
    }
    // Mirrored, base bin b holds what lies at 1024 - b as received: the burst's tone 15.
    return rsid_refine_carrier(s, tones, o == kMirrored ? kBins - kToneSpan - b : b);
}

// For every base bin the index t of the strongest of bins b, b+2, ..., b+30 (lowest t
// on ties), as a sliding maximum per bin parity that rescans only when the maximum
// leaves the window.
void FillRowSliding(const uint32_t* p, uint8_t* r, int lo, int hi) {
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

#if defined(__x86_64__) && defined(__GNUC__)
#define MT_RSID_AVX2 1
// The same entries for eight base bins at a time: a running maximum over t = 0..15
// that moves only on a strictly greater power, so the lowest t wins ties. Bins past
// the last whole group of eight go through the sliding maximum.
[[gnu::target("avx2")]] void FillRowAvx2(const uint32_t* p, uint8_t* r, int lo, int hi) {
    int b = lo;
    for (; b + 7 <= hi; b += 8) {
        __m256i best = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b));
        __m256i index = _mm256_setzero_si256();
        for (int t = 1; t <= kToneSpan / 2; ++t) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b + 2 * t));
            const __m256i top = _mm256_max_epu32(best, v);
            const __m256i kept = _mm256_cmpeq_epi32(top, best);  // v is not greater
            index = _mm256_blendv_epi8(_mm256_set1_epi32(t), index, kept);
            best = top;
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(index, index), _mm256_setzero_si256());
        const int lo4 = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
        const int hi4 = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
        std::memcpy(r + b, &lo4, 4);
        std::memcpy(r + b + 4, &hi4, 4);
    }
    if (b <= hi) FillRowSliding(p, r, b, hi);
}
#endif

#if defined(MT_RSID_AVX2)
// Sixteen base bins at a time where the processor has 512-bit registers; the bins
// past the last whole group go through the 256-bit routine.
[[gnu::target("avx2,avx512f,avx512bw")]] void FillRowAvx512(const uint32_t* p, uint8_t* r, int lo, int hi) {
    int b = lo;
    for (; b + 15 <= hi; b += 16) {
        __m512i best = _mm512_loadu_si512(p + b);
        __m512i index = _mm512_setzero_si512();
        for (int t = 1; t <= kToneSpan / 2; ++t) {
            const __m512i v = _mm512_loadu_si512(p + b + 2 * t);
            index = _mm512_mask_mov_epi32(index, _mm512_cmpgt_epu32_mask(v, best), _mm512_set1_epi32(t));
            best = _mm512_maskz_max_epu32(0xffff, best, v);  // maskz: no undefined lanes
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + b), _mm512_maskz_cvtepi32_epi8(0xffff, index));
    }
    if (b <= hi) FillRowAvx2(p, r, b, hi);
}
#endif

void FillRow(const uint32_t* p, uint8_t* r, int lo, int hi) {
#if defined(MT_RSID_AVX2)
    // MT_NO_AVX512 in the environment keeps the 256-bit routine.
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               !std::getenv("MT_NO_AVX2") && !std::getenv("MT_NO_AVX512");
    if (avx512) {
        FillRowAvx512(p, r, lo, hi);
        return;
    }
#endif
#if defined(MT_RSID_AVX2)
    // MT_NO_AVX2 in the environment keeps the 128-bit routines (the tests run both).
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("MT_NO_AVX2");
    if (avx2) {
        FillRowAvx2(p, r, lo, hi);
        return;
    }
#endif
    FillRowSliding(p, r, lo, hi);
}

// The best code match of one spectrum: its distance, code, bin and orientation.
struct Candidate {
    int dist = kNoCandidate, code = -1, bin = 0, orientation = kAsSent;
};

// A hashed candidate: code word idx at base bin b, kept when it is within one symbol
// and closer than the best so far (the first of equals stays).
inline void TryCode(const RsidDetector* d, const SymbolRows& s, int o, int idx, int b, bool only_never_mirrored,
                    Candidate* c) {
    if (only_never_mirrored && !d->never_mirrored[idx]) return;
    const int dist = Distance(d, s, idx, b);
    if (dist < 2 && dist < c->dist) *c = Candidate{dist, idx, b, o};
}

// The best of a search ranked (distance, bin, hash) as (distance * 1024 + bin) * 2 +
// hash, kept when closer than the best so far.
inline void KeepRanked(int rank, int idx, int o, Candidate* c) {
    const int dist = rank / (2 * kBins);
    if (idx >= 0 && dist < c->dist) *c = Candidate{dist, idx, rank / 2 % kBins, o};
}

// The code search over one orientation's rows; only_never_mirrored limits it to
// the codes of modes that are never sent mirrored.
void SearchGathered(const RsidDetector* d, int o, int lo, int hi, bool only_never_mirrored, Candidate* c) {
    SymbolRows s;
    GetSymbolRows(d, o, &s);
    const uint8_t *r6 = s.row[11], *r4 = s.row[12], *r2 = s.row[13], *r0 = s.row[14];  // the hashes' symbols
    // The hashed candidates in bin order, the first hash's before the second's,
    // gathered without a branch per bin (about one bin in six hits either hash).
    uint16_t hit_bin[2 * kBins];
    uint8_t hit_code[2 * kBins];
    int hits = 0;
    for (int b = lo; b <= hi; ++b) {
        const uint8_t first = d->hash1[r6[b] + 16 * r4[b]], second = d->hash2[r2[b] + 16 * r0[b]];
        hit_bin[hits] = static_cast<uint16_t>(b);
        hit_code[hits] = first;
        hits += first != kNoEntry;
        hit_bin[hits] = static_cast<uint16_t>(b);
        hit_code[hits] = second;
        hits += second != kNoEntry;
    }
    for (int i = 0; i < hits; ++i) TryCode(d, s, o, hit_code[i], hit_bin[i], only_never_mirrored, c);
}

#if defined(MT_RSID_AVX2)
// Which of 32 bins' keys (t + 16 k, t from rows t_row, k from k_row) hash to a code:
// bit i for bin b + i.
[[gnu::target("avx2")]] inline uint32_t KeyHits(const uint8_t (*bits)[32], const uint8_t* t_row, const uint8_t* k_row,
                                                int b) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t_row + b));
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k_row + b));
    const __m256i low = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(bits[0])), k);
    const __m256i high = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(bits[1])), k);
    // t >= 8 (bit 3, moved to each byte's top) takes the upper half's bits.
    const __m256i byte = _mm256_blendv_epi8(low, high, _mm256_slli_epi16(t, 4));
    const __m256i bit =
        _mm256_shuffle_epi8(_mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                             32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128),
                            t);
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), _mm256_setzero_si256());
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
}

// The same search with the keys tested 32 bins at a time; only bins whose key hashes
// to a code are visited. The first hash's and the second's candidates are visited
// apart: of equally close ones the search keeps the lowest bin, and at one bin the
// first hash's, which the order (distance, bin, hash) gives whatever the visiting order.
[[gnu::target("avx2")]] void SearchAvx2(const RsidDetector* d, int o, int lo, int hi, bool only_never_mirrored,
                                        Candidate* c) {
    SymbolRows s;
    GetSymbolRows(d, o, &s);
    const uint8_t *r6 = s.row[11], *r4 = s.row[12], *r2 = s.row[13], *r0 = s.row[14];  // the hashes' symbols
    const int n = only_never_mirrored ? 1 : 0;
    // The hashed candidates that agree with the rows in symbol 0 or 1 (most differ in
    // both already), gathered without a branch per candidate.
    uint16_t cand_key[2 * kBins];  // bin * 2 + hash
    uint8_t cand_code[2 * kBins];
    int count = 0;
    auto gather = [&](uint32_t m, int b, const uint8_t* hash, const uint8_t* t_row, const uint8_t* k_row, int h) {
        for (; m != 0; m &= m - 1) {
            const int bin = b + __builtin_ctz(m);
            const int idx = hash[t_row[bin] + 16 * k_row[bin]];
            const uint8_t* w = d->codes[idx];
            cand_key[count] = static_cast<uint16_t>(bin * 2 + h);
            cand_code[count] = static_cast<uint8_t>(idx);
            count += (s.silent[0] | (s.row[0][bin] != w[0])) + (s.silent[1] | (s.row[1][bin] != w[1])) < 2;
        }
    };
    // Bins past hi up to the group's end lie within the row (hi is at most 992).
    for (int b = lo; b <= hi; b += 32) {
        const uint32_t in_range = hi - b >= 31 ? ~0u : (1u << (hi - b + 1)) - 1;
        gather(KeyHits(d->key_bits[0][n], r6, r4, b) & in_range, b, d->hash1, r6, r4, 0);
        gather(KeyHits(d->key_bits[1][n], r2, r0, b) & in_range, b, d->hash2, r2, r0, 1);
    }
    int best = kNoCandidate * 4096, best_idx = -1;  // (distance, bin, hash) as one number
    for (int i = 0; i < count; ++i) {
        const int idx = cand_code[i], bin = cand_key[i] / 2;
        if (only_never_mirrored && !d->never_mirrored[idx]) continue;
        const int dist = Distance(d, s, idx, bin);
        const int key = dist * 2 * kBins + cand_key[i];
        if (dist < 2 && key < best) best = key, best_idx = idx;
    }
    KeepRanked(best, best_idx, o, c);
}
#endif

#if defined(MT_RSID_AVX2)
#define MT_RSID_AVX512 1
// Byte i of the result is table[key byte i] (a table of 256 bytes).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i Lookup256(const uint8_t* table, __m512i key) {
    const __m512i lo = _mm512_permutex2var_epi8(_mm512_load_si512(table), key, _mm512_load_si512(table + 64));
    const __m512i hi = _mm512_permutex2var_epi8(_mm512_load_si512(table + 128), key, _mm512_load_si512(table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(key), lo, hi);
}

// The same search 64 bins at a time with byte lookups of 256 entries: each bin's keys
// give the first two symbols of the code words they hash to, and only bins that agree
// with the rows in one of them are compared in full (the same candidates as the
// two-symbol test of the gathering, in the order (distance, bin, hash)).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void SearchAvx512(const RsidDetector* d, int o, int lo, int hi,
                                                                 bool only_never_mirrored, Candidate* c) {
    SymbolRows s;
    GetSymbolRows(d, o, &s);
    const uint8_t* t_rows[2] = {s.row[11], s.row[13]};
    const uint8_t* k_rows[2] = {s.row[12], s.row[14]};
    const uint8_t* hashes[2] = {d->hash1, d->hash2};
    const int n = only_never_mirrored ? 1 : 0;
    int best = kNoCandidate * 4096, best_idx = -1;  // (distance, bin, hash) as one number
    for (int b = lo; b <= hi; b += 64) {
        // Bytes past hi are not read (the rows end at bin 1023).
        const __mmask64 in_range = hi - b >= 63 ? ~__mmask64{0} : (__mmask64{1} << (hi - b + 1)) - 1;
        const __m512i s0 = _mm512_maskz_loadu_epi8(in_range, s.row[0] + b);
        const __m512i s1 = _mm512_maskz_loadu_epi8(in_range, s.row[1] + b);
        for (int h = 0; h < 2; ++h) {
            const __m512i t = _mm512_maskz_loadu_epi8(in_range, t_rows[h] + b);
            const __m512i k = _mm512_maskz_loadu_epi8(in_range, k_rows[h] + b);
            const __m512i key = _mm512_or_si512(t, _mm512_slli_epi16(k, 4));  // t + 16 k, both below 16
            __mmask64 m = 0;
            if (!s.silent[0]) m |= _mm512_cmpeq_epi8_mask(Lookup256(d->key_symbol[h][n][0], key), s0);
            if (!s.silent[1]) m |= _mm512_cmpeq_epi8_mask(Lookup256(d->key_symbol[h][n][1], key), s1);
            for (m &= in_range; m != 0; m &= m - 1) {
                const int bin = b + static_cast<int>(__builtin_ctzll(m));
                const int idx = hashes[h][t_rows[h][bin] + 16 * k_rows[h][bin]];
                const int dist = Distance(d, s, idx, bin);
                const int rank = (dist * kBins + bin) * 2 + h;
                if (dist < 2 && rank < best) best = rank, best_idx = idx;
            }
        }
    }
    KeepRanked(best, best_idx, o, c);
}
#endif

void Search(const RsidDetector* d, int o, int lo, int hi, bool only_never_mirrored, Candidate* c) {
#if defined(MT_RSID_AVX512)
    // MT_NO_AVX512 in the environment keeps the 256-bit routine (the tests run all three).
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vbmi") && !std::getenv("MT_NO_AVX2") &&
                               !std::getenv("MT_NO_AVX512");
    if (avx512) {
        SearchAvx512(d, o, lo, hi, only_never_mirrored, c);
        return;
    }
#endif
#if defined(MT_RSID_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("MT_NO_AVX2");
    if (avx2) {
        SearchAvx2(d, o, lo, hi, only_never_mirrored, c);
        return;
    }
#endif
    SearchGathered(d, o, lo, hi, only_never_mirrored, c);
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
    d->row_silent[d->row] = !d->power_seen;
    const int lo = d->low_bin, hi = d->high_bin - kToneSpan - 1;
    const int mlo = kBins - d->high_bin, mhi = kBins - d->low_bin - kToneSpan - 1;
    const uint32_t* p = Newest(d);
    FillRow(p, d->rows[kAsSent][d->row], lo, hi);
    // The candidate's carrier once more with the spectra half a symbol after its own.
    if (d->pending && d->serial == d->best_serial + 1)
        d->best_frequency =
            Carrier(d, d->best_mirrored ? kMirrored : kAsSent, d->best_code, d->best_bin, d->best_serial);
    Candidate c;
    if (d->hold > 0) {
        --d->hold;
        return 0;
    }
    if (reverse) {
        uint32_t* m = d->mirrored_power;
        m[0] = 0;
        std::reverse_copy(p + 1, p + kBins, m + 1);
        FillRow(m, d->rows[kMirrored][d->row], mlo, mhi);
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

// The spectrum of the collected symbol followed by as many zeros, and its power
// per bin (bin k is (x[k], x[2048-k])).
void Spectrum(RsidDetector* d) {
    static_assert(kFftSize == 2 * kCollect);
    fft_real_half_zero(d->input, d->spectrum, kFftSize);
    d->serial += 1;
    d->power_seen = fft_real_power(d->spectrum, kFftSize, d->spectra[d->serial % kSpectra]);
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
    std::memset(d->key_bits, 0, sizeof d->key_bits);
    std::memset(d->key_symbol, kNoEntry, sizeof d->key_symbol);
    for (int h = 0; h < 2; ++h)
        for (int key = 0; key < 256; ++key) {
            const int idx = (h == 0 ? d->hash1 : d->hash2)[key];
            if (idx == kNoEntry) continue;
            const int t = key & 15, k = key >> 4;
            for (int n = 0; n < 2; ++n) {
                if (n == 1 && !d->never_mirrored[idx]) continue;
                for (int j = 0; j < 2; ++j) d->key_symbol[h][n][j][key] = d->codes[idx][j];
                for (int half = 0; half < 2; ++half)
                    d->key_bits[h][n][t >> 3][k + 16 * half] |= static_cast<uint8_t>(1u << (t & 7));
            }
        }
    rsid_detector_reset(d);
    return d;
}

void rsid_detector_free(RsidDetector* d) { delete d; }

void rsid_detector_reset(RsidDetector* d) {
    if (!d) return;
    std::memset(d->input, 0, sizeof d->input);
    std::memset(d->spectrum, 0, sizeof d->spectrum);
    std::memset(d->mirrored_power, 0, sizeof d->mirrored_power);
    std::memset(d->spectra, 0, sizeof d->spectra);
    std::memset(d->rows, 0, sizeof d->rows);
    d->fill = 0;
    d->row = 0;
    d->serial = 0;
    d->pending = 0;
    d->best_dist = 100;
    d->best_code = 0;
    d->best_bin = 0;
    d->best_mirrored = 0;
    d->best_serial = 0;
    d->best_frequency = 0;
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

}  // namespace mt
