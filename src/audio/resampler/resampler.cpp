// Bandlimited interpolation in fixed point: each output sample is the input seen
// through the lowpass wing at the output's position between input samples.
//
// Formats: input and output samples int16; Time in input samples with 15 fraction
// bits (the top 8 fraction bits pick a table entry, the low 7 interpolate between
// entries); coefficients Q15; products rounded at bit 13 and scaled by 2^-14; the
// sum loses 2 guard bits, is scaled by LpScl and by 2^-13 with saturation.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "audio/resampler/resampler.h"

namespace mt {

namespace {

constexpr int kNmult = 13;         // input samples per output at factors >= 1
constexpr int kLpSclBase = 13128;  // output scale, 2^-13 units: a DC gain of 0.89 with this wing
constexpr int kNhxn = 14;          // product scaling
constexpr int kNhg = 2;            // guard bits dropped from the sum
constexpr int kNlpScl = 13;        // output scaling
constexpr int kPhaseBits = 15;
constexpr uint32_t kOne = 1u << kPhaseBits;  // one input sample in Time units
constexpr int kInterpBits = 7;
constexpr int kInterpMask = (1 << kInterpBits) - 1;
constexpr int kEntriesPerSample = 256;

// Largest block and factor range accepted: Time stays below 2^32 and the buffers small.
constexpr int kMaxMaxBlock = 65536;
constexpr double kMinFactor = 1.0 / 16.0;
constexpr double kMaxFactor = 16.0;

}  // namespace

struct Resampler {
    double Factor = 1.0;  // output rate / input rate
    int Interpolate = 1;  // coefficient interpolation, always on
    int Xoff = 0;         // filter half-length plus margin, samples
    int Xp = 0;           // current input position in X
    int Xread = 0;        // where new input is appended in X
    uint32_t Time = 0;    // input samples, 15 fraction bits
    int XCapacity = 0;    // MaxBlock + 2 * Xoff samples
    int YCapacity = 0;    // output samples
    int16_t* X = nullptr;
    int16_t* Y = nullptr;
    uint32_t TimeStep = 0;    // 32768 / Factor
    uint32_t FilterStep = 0;  // table entries per input sample, 7 fraction bits
    int LpScl = 0;            // gain, 2^-13 units
    int Nwing = kResamplerNwing;
    int Nmult = kNmult;
    const int16_t* Imp = nullptr;
    const int16_t* ImpD = nullptr;
    bool Up = true;       // up routine (Factor >= 1) or down routine
    bool Vector = false;  // the up routine through the rearranged taps (same sums)
    int MaxBlock = 0;
};

namespace {

// Product of a coefficient and a sample, rounded at bit 13, scaled by 2^-14.
inline int32_t ScaleProduct(int32_t c, int32_t sample) {
    int32_t t = c * sample;
    if (t & (1 << (kNhxn - 1))) t += 1 << (kNhxn - 1);
    return t >> kNhxn;
}

// One wing at factors >= 1: the table is stepped one input interval (256 entries)
// per input sample. inc = -1 walks back from x, +1 walks forward.
int32_t WingUp(const Resampler* r, const int16_t* x, uint32_t ph, int inc) {
    int h = static_cast<int>(ph >> kInterpBits);
    const int frac = static_cast<int>(ph & kInterpMask);
    int end = r->Nwing;
    if (inc > 0) {
        end = r->Nwing - 1;
        if (ph == 0) h += kEntriesPerSample;  // the centre coefficient belongs to the back wing
    }
    int32_t sum = 0;
    while (h < end) {
        const int32_t c = r->Imp[h] + ((r->ImpD[h] * frac) >> kInterpBits);
        sum += ScaleProduct(c, *x);
        h += kEntriesPerSample;
        x += inc;
    }
    return sum;
}

// One wing at factors < 1: the table is stretched by the factor, so it is stepped by
// FilterStep (entries with 7 fraction bits) per input sample.
int32_t WingDown(const Resampler* r, const int16_t* x, uint32_t ph, int inc) {
    const uint32_t f = r->FilterStep;
    uint32_t ho = (ph * f) >> kPhaseBits;
    int end = r->Nwing;
    if (inc > 0) {
        end = r->Nwing - 1;
        if (ph == 0) ho += f;
    }
    int32_t sum = 0;
    int h;
    while ((h = static_cast<int>(ho >> kInterpBits)) < end) {
        const int32_t c = r->Imp[h] + ((r->ImpD[h] * static_cast<int32_t>(ho & kInterpMask)) >> kInterpBits);
        sum += ScaleProduct(c, *x);
        ho += f;
        x += inc;
    }
    return sum;
}

#if defined(__SSE2__)
// The up routine's taps rearranged so that one output takes two vector loads of
// samples: for every table entry e of the output's phase, the coefficients and
// doubled differences of the taps of each wing, lane k of the back wing holding
// the tap of sample x[p - 7 + k] and lane k of the forward wing that of
// x[p + 1 + k]. Taps past the end of the wing are 0, which adds exactly nothing
// ((0 + 2^13) >> 14 is 0). Entry 256 of the forward wing is the phase-0 case whose
// centre coefficient belongs to the back wing.
struct UpTaps {
    alignas(16) int16_t back_imp[kEntriesPerSample][8];
    alignas(16) int16_t back_impd2[kEntriesPerSample][8];
    alignas(16) int16_t fwd_imp[kEntriesPerSample + 1][8];
    alignas(16) int16_t fwd_impd2[kEntriesPerSample + 1][8];
    // Both wings side by side for the 256-bit routine, by the back wing's entry e and
    // whether the phase falls on an entry (then the forward wing starts at entry
    // 256 - e, else at 255 - e); and the interpolation factors of both wings by the
    // back wing's fraction f (the forward wing's is (128 - f) mod 128).
    alignas(32) int16_t both_imp[2][kEntriesPerSample][16];
    alignas(32) int16_t both_impd2[2][kEntriesPerSample][16];
    alignas(32) int16_t both_frac[1 << kInterpBits][16];
    bool usable = false;  // every difference doubled fits 16 bits
};

UpTaps g_up_taps;
std::once_flag g_up_once;

void BuildUpTaps() {
    const int16_t* imp = ResamplerFilterImp();
    const int16_t* impd = ResamplerFilterImpD();
    UpTaps* t = &g_up_taps;
    t->usable = true;
    for (int i = 0; i < kResamplerNwing; ++i)
        if (impd[i] >= 16384 || impd[i] < -16384) t->usable = false;
    auto put = [&](int16_t* c, int16_t* d2, int h, int end) {
        *c = h < end ? imp[h] : int16_t{0};
        *d2 = h < end ? static_cast<int16_t>(2 * impd[h]) : int16_t{0};
    };
    for (int e = 0; e < kEntriesPerSample; ++e)
        for (int k = 0; k < 8; ++k)
            put(&t->back_imp[e][k], &t->back_impd2[e][k], e + (7 - k) * kEntriesPerSample, kResamplerNwing);
    for (int e = 0; e <= kEntriesPerSample; ++e)
        for (int k = 0; k < 8; ++k)
            put(&t->fwd_imp[e][k], &t->fwd_impd2[e][k], e + k * kEntriesPerSample, kResamplerNwing - 1);
    for (int on_entry = 0; on_entry < 2; ++on_entry)
        for (int e = 0; e < kEntriesPerSample; ++e) {
            const int ef = on_entry ? kEntriesPerSample - e : kEntriesPerSample - 1 - e;
            for (int k = 0; k < 8; ++k) {
                t->both_imp[on_entry][e][k] = t->back_imp[e][k];
                t->both_impd2[on_entry][e][k] = t->back_impd2[e][k];
                t->both_imp[on_entry][e][8 + k] = t->fwd_imp[ef][k];
                t->both_impd2[on_entry][e][8 + k] = t->fwd_impd2[ef][k];
            }
        }
    for (int f = 0; f <= kInterpMask; ++f)
        for (int k = 0; k < 8; ++k) {
            t->both_frac[f][k] = static_cast<int16_t>(f << 8);
            t->both_frac[f][8 + k] = static_cast<int16_t>(((kInterpMask + 1 - f) & kInterpMask) << 8);
        }
}

// The rounded, scaled products of eight coefficients and samples summed in pairs:
// coefficient = imp + (impd * frac) >> 7, computed as the high half of
// (2 impd) * (frac << 8); product (c * x + 2^13) >> 14, which is ScaleProduct.
inline __m128i WingTerms(const int16_t* imp, const int16_t* impd2, int frac, const int16_t* x) {
    const __m128i c = _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(imp)),
                                    _mm_mulhi_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(impd2)),
                                                    _mm_set1_epi16(static_cast<int16_t>(frac << 8))));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i lo = _mm_mullo_epi16(c, s), hi = _mm_mulhi_epi16(c, s);
    const __m128i half = _mm_set1_epi32(1 << (kNhxn - 1));
    const __m128i p0 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), half), kNhxn);
    const __m128i p1 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), half), kNhxn);
    return _mm_add_epi32(p0, p1);
}

// Both wings of an up-routine output; the same sum as WingUp back plus WingUp
// forward (integer sums in any order).
inline int32_t BothWingsUp(const Resampler* r, uint32_t ph, uint32_t ph_fwd) {
    const UpTaps& t = g_up_taps;
    const int p = static_cast<int>(r->Time >> kPhaseBits);
    const int eb = static_cast<int>(ph >> kInterpBits);
    const int ef = ph_fwd == 0 ? kEntriesPerSample : static_cast<int>(ph_fwd >> kInterpBits);
    __m128i v =
        _mm_add_epi32(WingTerms(t.back_imp[eb], t.back_impd2[eb], static_cast<int>(ph & kInterpMask), r->X + p - 7),
                      WingTerms(t.fwd_imp[ef], t.fwd_impd2[ef], static_cast<int>(ph_fwd & kInterpMask), r->X + p + 1));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}
#endif

// The sum of both wings to an output sample: guard bits off, the gain, saturation.
inline int16_t ScaleOutput(const Resampler* r, int32_t v) {
    v >>= kNhg;
    int64_t w = static_cast<int64_t>(v) * r->LpScl;
    w = (w + (1 << (kNlpScl - 1))) >> kNlpScl;
    return static_cast<int16_t>(std::clamp<int64_t>(w, -32768, 32767));
}

inline int16_t OutputSample(const Resampler* r) {
    const int p = static_cast<int>(r->Time >> kPhaseBits);
    const uint32_t ph = r->Time & (kOne - 1);
    const uint32_t ph_fwd = (0u - r->Time) & (kOne - 1);
    int32_t v;
#if defined(__SSE2__)
    if (r->Up && r->Vector)
        v = BothWingsUp(r, ph, ph_fwd);
    else
#endif
        if (r->Up)
        v = WingUp(r, r->X + p, ph, -1) + WingUp(r, r->X + p + 1, ph_fwd, +1);
    else
        v = WingDown(r, r->X + p, ph, -1) + WingDown(r, r->X + p + 1, ph_fwd, +1);
    return ScaleOutput(r, v);
}

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define MT_RESAMPLER_AVX2 1
// The eight 32-bit partial sums of one output (what one output's taps give before
// they are added up).
[[gnu::target("avx2")]] inline __m256i UpTerms(const Resampler* r, uint32_t time) {
    const UpTaps& t = g_up_taps;
    const __m256i half = _mm256_set1_epi32(1 << (kNhxn - 1));
    const int p = static_cast<int>(time >> kPhaseBits);
    const int eb = static_cast<int>((time & (kOne - 1)) >> kInterpBits);
    const int f = static_cast<int>(time & kInterpMask);
    const int on_entry = f == 0;
    const __m256i imp = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.both_imp[on_entry][eb]));
    const __m256i impd2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.both_impd2[on_entry][eb]));
    const __m256i frac = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.both_frac[f]));
    const __m256i c = _mm256_add_epi16(imp, _mm256_mulhi_epi16(impd2, frac));
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r->X + p - 7));
    const __m256i lo = _mm256_mullo_epi16(c, x), hi = _mm256_mulhi_epi16(c, x);
    const __m256i p0 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), half), kNhxn);
    const __m256i p1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(lo, hi), half), kNhxn);
    return _mm256_add_epi32(p0, p1);
}

// The outputs of one call through the up routine with both wings in one 256-bit
// register: the sixteen samples x[p-7 .. p+8] lie side by side, the back wing's
// taps in the low half and the forward wing's in the high half. Same sums as
// BothWingsUp. Eight outputs at a time are added up and scaled together: the sums
// of their terms by pairwise additions (integer sums in any order), the gain as
// 64-bit products whose scaled value fits 32 bits (|sum| < 2^21, gain < 2^15), and
// the saturation by a saturating pack, which is ScaleOutput's clamp. Returns the
// output count.
[[gnu::target("avx2")]] int RunUpAvx2(Resampler* r, uint32_t end) {
    int ny = 0;
    const uint64_t step = r->TimeStep;
    const __m256i gain = _mm256_set1_epi32(r->LpScl);
    const __m256i round = _mm256_set1_epi64x(int64_t{1} << (kNlpScl - 1));
    while (uint64_t{r->Time} + 7 * step < end && ny + 8 <= r->YCapacity) {
        __m256i v[8];
        for (int i = 0; i < 8; ++i) v[i] = UpTerms(r, r->Time + static_cast<uint32_t>(i * step));
        const __m256i h0 = _mm256_hadd_epi32(v[0], v[1]), h1 = _mm256_hadd_epi32(v[2], v[3]);
        const __m256i h2 = _mm256_hadd_epi32(v[4], v[5]), h3 = _mm256_hadd_epi32(v[6], v[7]);
        const __m256i g0 = _mm256_hadd_epi32(h0, h1), g1 = _mm256_hadd_epi32(h2, h3);
        // Lane i holds output i's whole sum.
        __m256i sum =
            _mm256_add_epi32(_mm256_permute2x128_si256(g0, g1, 0x20), _mm256_permute2x128_si256(g0, g1, 0x31));
        sum = _mm256_srai_epi32(sum, kNhg);
        const __m256i even = _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(sum, gain), round), kNlpScl);
        const __m256i odd =
            _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(sum, 32), gain), round), kNlpScl);
        const __m256i scaled = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xaa);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(scaled, scaled), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r->Y + ny), _mm256_castsi256_si128(packed));
        ny += 8;
        r->Time += static_cast<uint32_t>(8 * step);
    }
    while (r->Time < end && ny < r->YCapacity) {
        const __m256i v8 = UpTerms(r, r->Time);
        __m128i v = _mm_add_epi32(_mm256_castsi256_si128(v8), _mm256_extracti128_si256(v8, 1));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        r->Y[ny++] = ScaleOutput(r, _mm_cvtsi128_si32(v));
        r->Time += r->TimeStep;
    }
    return ny;
}
#endif

}  // namespace

Resampler* ResamplerNew(int max_block, double factor) {
    if (max_block < 1 || max_block > kMaxMaxBlock) return nullptr;
    if (!std::isfinite(factor) || factor < kMinFactor || factor > kMaxFactor) return nullptr;
    auto* r = new (std::nothrow) Resampler;
    if (!r) return nullptr;
    r->Factor = factor;
    r->Interpolate = 1;
    r->Nmult = kNmult;
    r->Nwing = kResamplerNwing;
    r->Imp = ResamplerFilterImp();
    r->ImpD = ResamplerFilterImpD();
    // 0.95 of the scale leaves headroom for the filter's overshoot (12471, an overall
    // gain of 0.85); going down, the gain follows the narrower passband.
    r->LpScl = static_cast<int>(static_cast<float>(kLpSclBase) * 0.95f);
    if (factor < 1.0) r->LpScl = static_cast<int>(r->LpScl * factor + 0.5);
    r->Xoff = static_cast<int>((kNmult + 1) / 2 * std::max(1.0, 1.0 / factor) + 10);
    r->MaxBlock = max_block;
    r->XCapacity = max_block + 2 * r->Xoff;
    r->YCapacity = static_cast<int>((max_block + r->Xoff) * factor + 2);
    r->X = new (std::nothrow) int16_t[r->XCapacity];
    r->Y = new (std::nothrow) int16_t[r->YCapacity];
    if (!r->X || !r->Y) {
        ResamplerFree(r);
        return nullptr;
    }
    r->TimeStep = static_cast<uint32_t>(1.0 / factor * kOne + 0.5);
    r->FilterStep = static_cast<uint32_t>(std::min(256.0, 256.0 * factor) * (1 << kInterpBits) + 0.5);
    r->Up = factor >= 1.0;
#if defined(__SSE2__)
    std::call_once(g_up_once, BuildUpTaps);
    r->Vector = g_up_taps.usable;
#endif
    ResamplerReset(r);
    return r;
}

void ResamplerFree(Resampler* r) {
    if (!r) return;
    delete[] r->X;
    delete[] r->Y;
    delete r;
}

void ResamplerReset(Resampler* r) {
    if (!r) return;
    r->Xp = r->Xoff;
    r->Xread = r->Xoff;
    r->Time = static_cast<uint32_t>(r->Xoff) * kOne;
    std::fill(r->X, r->X + r->Xoff, int16_t{0});
}

int ResamplerProcess(Resampler* r, const int16_t* in, int n, const int16_t** out) {
    if (out) *out = nullptr;
    if (!r || n < 0 || (n > 0 && !in)) return -1;
    const int total = r->Xread + n;
    if (total > r->XCapacity) return -1;
    if (n > 0) std::memcpy(r->X + r->Xread, in, static_cast<size_t>(n) * sizeof(int16_t));

    // Input samples that have their full look-ahead: the filter runs over these.
    const int nx = total - 2 * r->Xoff;
    if (nx < 0) {
        r->Xread = total;
        return 0;
    }
    const uint32_t span = static_cast<uint32_t>(nx) * kOne;
    const uint32_t end = r->Time + span;
    int ny = 0;
#if defined(MT_RESAMPLER_AVX2)
    // MT_NO_AVX2 in the environment keeps the 128-bit routines (the tests run both).
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("MT_NO_AVX2");
    if (avx2 && r->Up && r->Vector) ny = RunUpAvx2(r, end);
#endif
    while (r->Time < end && ny < r->YCapacity) {
        r->Y[ny++] = OutputSample(r);
        r->Time += r->TimeStep;
    }
    r->Time -= span;
    r->Xp += nx;

    // The last step may have gone past the processed input: skip those samples too,
    // keeping the fraction, so the rate does not drift from block to block.
    const int creep = static_cast<int>(r->Time >> kPhaseBits) - r->Xoff;
    if (creep != 0) {
        r->Xp += creep;
        r->Time -= static_cast<uint32_t>(creep) * kOne;
    }

    // Keep Xoff samples of history before Xp and what follows it.
    const int keep = total - r->Xp + r->Xoff;
    std::memmove(r->X, r->X + (r->Xp - r->Xoff), static_cast<size_t>(keep) * sizeof(int16_t));
    r->Xread = keep;
    r->Xp = r->Xoff;
    if (out && ny > 0) *out = r->Y;
    return ny;
}

double ResamplerFactor(const Resampler* r) { return r ? r->Factor : 0.0; }
uint32_t ResamplerTimeStep(const Resampler* r) { return r ? r->TimeStep : 0; }
int ResamplerXoff(const Resampler* r) { return r ? r->Xoff : 0; }
int ResamplerMaxBlock(const Resampler* r) { return r ? r->MaxBlock : 0; }

}  // namespace mt
