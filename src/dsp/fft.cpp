// Fixed-point complex and real FFTs and the Hamming window.
#include "dsp/fft.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "dsp/fixed.h"

namespace mt {
namespace {

// Q15 product shifted back and truncated to 16 bits.
inline int mul15(int a, int b) { return static_cast<int16_t>((a * b) >> 15); }

inline int16_t to16(int v) { return static_cast<int16_t>(v); }

constexpr int kFineSize = kFftRealMaxSize;   // entries per turn
constexpr int kFineQuarter = kFineSize / 4;  // cosine offset

struct FineSineTable {
    int16_t v[kFineSize];
};

// Entry i = sin(2 pi i / 8192) * 32767 + 0.5 truncated, at most 32767; the second
// half is the negated first half, as in the full table.
constexpr FineSineTable make_fine_sine_table() {
    constexpr double kPi = 3.14159265358979323846;
    FineSineTable t{};
    for (int i = 0; i < kFineSize / 2; ++i) {
        t.v[i] = q15_sine(i * kPi / (kFineSize / 2));
        t.v[i + kFineSize / 2] = static_cast<int16_t>(-t.v[i]);
    }
    return t;
}
constinit const FineSineTable kFineSineTable = make_fine_sine_table();

}  // namespace

const int16_t* fine_sine_table() { return kFineSineTable.v; }

int fft_complex(int16_t* re, int16_t* im, int m, bool inverse) {
    if (m < 0 || m > kFftMaxLog2) return -1;
    const int n = 1 << m;
    const int16_t* table = kSineTable.v;

    // Bit-reversal permutation, partner computed incrementally.
    for (int i = 1, r = 0; i < n; ++i) {
        int bit = n >> 1;
        while (r & bit) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }

    int scaled = 0;
    for (int l = 1, k = 11; l < n; l <<= 1, --k) {
        bool shift = true;  // forward: halve every stage
        if (inverse) {
            shift = false;
            for (int i = 0; i < n && !shift; ++i)
                shift = re[i] > 16383 || re[i] < -16383 || im[i] > 16383 || im[i] < -16383;
            if (shift) ++scaled;
        }
        for (int g = 0; g < l; ++g) {
            const int j = g << k;  // 4096ths of a turn: g / (2l)
            int wr = table[j + 1024];
            int wi = inverse ? table[j] : -table[j];
            if (shift) {
                wr >>= 1;
                wi >>= 1;
            }
            for (int i = g; i < n; i += 2 * l) {
                const int p = i + l;
                const int tr = mul15(wr, re[p]) - mul15(wi, im[p]);
                const int ti = mul15(wr, im[p]) + mul15(wi, re[p]);
                int qr = re[i], qi = im[i];
                if (shift) {
                    qr >>= 1;
                    qi >>= 1;
                }
                re[p] = to16(qr - tr);
                im[p] = to16(qi - ti);
                re[i] = to16(qr + tr);
                im[i] = to16(qi + ti);
            }
        }
    }
    return scaled;
}

namespace {

// Bit reversal of 13-bit indices; a size of 2^m points takes the top m bits.
struct BitReverse {
    uint16_t v[kFftRealMaxSize];
};
constexpr BitReverse make_bit_reverse() {
    BitReverse t{};
    for (int i = 0; i < kFftRealMaxSize; ++i) {
        int r = 0;
        for (int bit = 0; bit < 13; ++bit) r |= ((i >> bit) & 1) << (12 - bit);
        t.v[i] = static_cast<uint16_t>(r);
    }
    return t;
}
static_assert(kFftRealMaxSize == 1 << 13);
constinit const BitReverse kBitReverse = make_bit_reverse();

// The twiddles of the real FFT's spans h = 4 .. 4096 (q = h/2 = 2 .. 2048) in the
// order its butterflies take them, as pairs ready for a multiply-add of
// (x[i3], x[i4]): the pair of j lies at pair index q + j - 1 (j = 1..q; the pair of
// j = q belongs to no butterfly and is never stored). t2 pairs are (sin, -cos), t1
// pairs (cos, sin), both from the tables the transform is defined on.
struct RealTwiddles {
    int16_t t2[2 * kFftRealMaxSize / 2];
    int16_t t1[2 * kFftRealMaxSize / 2];
};

const RealTwiddles& real_twiddles() {
    static const RealTwiddles tables = [] {
        RealTwiddles t{};
        for (int q = 2; q <= kFftRealMaxSize / 4; q *= 2) {
            const int b = 4 * q;
            const bool fine = b > kSineTableSize;
            const int16_t* table = fine ? kFineSineTable.v : kSineTable.v;
            const int s = fine ? kFineSize / b : kSineTableSize / b;
            const int quarter = fine ? kFineQuarter : kSineTableSize / 4;
            for (int j = 1; j <= q; ++j) {
                const int ss = table[s * j], cc = table[s * j + quarter];
                const int at = 2 * (q + j - 1);
                t.t2[at] = to16(ss);
                t.t2[at + 1] = to16(-cc);
                t.t1[at] = to16(cc);
                t.t1[at + 1] = to16(ss);
            }
        }
        return t;
    }();
    return tables;
}

// One butterfly of a span: x1..x4 at i + j, i + h - j, i + h + j, i + 2h - j.
inline void real_butterfly(int16_t* x, int i1, int i2, int i3, int i4, int ss, int cc) {
    const int x1 = x[i1], x2 = x[i2], x3 = x[i3], x4 = x[i4];
    const int t2 = (x3 * ss - x4 * cc) >> 15;
    const int t1 = (x4 * ss + x3 * cc) >> 15;
    x[i4] = to16((x2 - t2) >> 1);
    x[i3] = to16((-t2 - x2) >> 1);
    x[i2] = to16((x1 - t1) >> 1);
    x[i1] = to16((x1 + t1) >> 1);
}

// The first step of a block of span h: sum and difference of x[i] and x[i+h], halved,
// and x[i + h + h/2] negated.
inline void real_block_head(int16_t* x, int i, int h) {
    const int a0 = x[i], a1 = x[i + h];
    x[i] = to16((a0 + a1) >> 1);
    x[i + h] = to16((a0 - a1) >> 1);
    x[i + h + h / 2] = to16(-x[i + h + h / 2]);
}

#if defined(__SSE2__)
// Eight (or four) butterflies of one block at once, j = j0 .. j0 + lanes - 1, with
// exactly the integer steps of real_butterfly: the multiply-adds are the same 32-bit
// sums, each shifted once, and every result is truncated to 16 bits as a store of
// an int does. With last, the top lane is j = q, which belongs to no butterfly: its
// four values are written back unchanged.
inline __m128i reverse8(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}
inline __m128i widen_lo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
inline __m128i widen_hi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }
// (v >> 1) truncated to 16 bits, sign-extended back: bits 1..16 of v.
inline __m128i half16(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 15), 16); }
inline __m128i keep_top_lane(__m128i computed, __m128i original, int lanes) {
    const __m128i mask = lanes == 8 ? _mm_set_epi16(-1, 0, 0, 0, 0, 0, 0, 0) : _mm_set_epi16(0, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(mask, original), _mm_andnot_si128(mask, computed));
}

template <int Lanes>
inline void real_butterflies(int16_t* x, int i, int h, int q, int j0, const RealTwiddles& w, bool last) {
    static_assert(Lanes == 8 || Lanes == 4);
    int16_t* p1 = x + i + j0;
    int16_t* p2 = x + i + h - j0 - (Lanes - 1);
    int16_t* p3 = x + i + h + j0;
    int16_t* p4 = x + i + 2 * h - j0 - (Lanes - 1);
    auto load = [](const int16_t* p) {
        if constexpr (Lanes == 8)
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        else
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    auto reverse = [](__m128i v) {
        if constexpr (Lanes == 8)
            return reverse8(v);
        else
            return _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    };
    auto store = [](int16_t* p, __m128i v) {
        if constexpr (Lanes == 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        else
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    };
    const __m128i x1 = load(p1), x2 = reverse(load(p2)), x3 = load(p3), x4 = reverse(load(p4));
    const int16_t* w2 = w.t2 + 2 * (q + j0 - 1);
    const int16_t* w1 = w.t1 + 2 * (q + j0 - 1);
    const __m128i a_lo = _mm_unpacklo_epi16(x3, x4), a_hi = _mm_unpackhi_epi16(x3, x4);
    auto wload = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i t2_lo = _mm_srai_epi32(_mm_madd_epi16(a_lo, wload(w2)), 15);
    const __m128i t1_lo = _mm_srai_epi32(_mm_madd_epi16(a_lo, wload(w1)), 15);
    const __m128i x1_lo = widen_lo(x1), x2_lo = widen_lo(x2);
    const __m128i zero = _mm_setzero_si128();
    __m128i n1, n2, n3, n4;
    if constexpr (Lanes == 8) {
        const __m128i t2_hi = _mm_srai_epi32(_mm_madd_epi16(a_hi, wload(w2 + 8)), 15);
        const __m128i t1_hi = _mm_srai_epi32(_mm_madd_epi16(a_hi, wload(w1 + 8)), 15);
        const __m128i x1_hi = widen_hi(x1), x2_hi = widen_hi(x2);
        n4 = _mm_packs_epi32(half16(_mm_sub_epi32(x2_lo, t2_lo)), half16(_mm_sub_epi32(x2_hi, t2_hi)));
        n3 = _mm_packs_epi32(half16(_mm_sub_epi32(zero, _mm_add_epi32(t2_lo, x2_lo))),
                             half16(_mm_sub_epi32(zero, _mm_add_epi32(t2_hi, x2_hi))));
        n2 = _mm_packs_epi32(half16(_mm_sub_epi32(x1_lo, t1_lo)), half16(_mm_sub_epi32(x1_hi, t1_hi)));
        n1 = _mm_packs_epi32(half16(_mm_add_epi32(x1_lo, t1_lo)), half16(_mm_add_epi32(x1_hi, t1_hi)));
    } else {
        (void)a_hi;
        n4 = _mm_packs_epi32(half16(_mm_sub_epi32(x2_lo, t2_lo)), zero);
        n3 = _mm_packs_epi32(half16(_mm_sub_epi32(zero, _mm_add_epi32(t2_lo, x2_lo))), zero);
        n2 = _mm_packs_epi32(half16(_mm_sub_epi32(x1_lo, t1_lo)), zero);
        n1 = _mm_packs_epi32(half16(_mm_add_epi32(x1_lo, t1_lo)), zero);
    }
    if (last) {
        n1 = keep_top_lane(n1, x1, Lanes);
        n2 = keep_top_lane(n2, x2, Lanes);
        n3 = keep_top_lane(n3, x3, Lanes);
        n4 = keep_top_lane(n4, x4, Lanes);
    }
    store(p1, n1);
    store(p2, reverse(n2));
    store(p3, n3);
    store(p4, reverse(n4));
}
#endif

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define MT_FFT_AVX2 1
// Sixteen butterflies of one block at once with 256-bit registers: the same steps
// as real_butterflies<8>. Unpacking and packing work within each 128-bit half, so
// the twiddle pairs are regrouped to match: the low unpack holds j0+0..3 and
// j0+8..11, the high one j0+4..7 and j0+12..15, and packing restores the order.
[[gnu::target("avx2")]] inline __m256i reverse16(__m256i v) {
    const __m256i within = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10,
                                            11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, within), _MM_SHUFFLE(1, 0, 3, 2));
}
[[gnu::target("avx2")]] inline __m256i widen_lo16(__m256i v) {
    return _mm256_srai_epi32(_mm256_unpacklo_epi16(v, v), 16);
}
[[gnu::target("avx2")]] inline __m256i widen_hi16(__m256i v) {
    return _mm256_srai_epi32(_mm256_unpackhi_epi16(v, v), 16);
}
[[gnu::target("avx2")]] inline __m256i half16x8(__m256i v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 15), 16); }
[[gnu::target("avx2")]] inline __m256i load16(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline void store16(int16_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

[[gnu::target("avx2")]] inline void real_butterflies16(int16_t* x, int i, int h, int q, int j0, const RealTwiddles& w,
                                                       bool last) {
    int16_t* p1 = x + i + j0;
    int16_t* p2 = x + i + h - j0 - 15;
    int16_t* p3 = x + i + h + j0;
    int16_t* p4 = x + i + 2 * h - j0 - 15;
    const __m256i x1 = load16(p1), x2 = reverse16(load16(p2)), x3 = load16(p3), x4 = reverse16(load16(p4));
    const int16_t* w2 = w.t2 + 2 * (q + j0 - 1);
    const int16_t* w1 = w.t1 + 2 * (q + j0 - 1);
    const __m256i w2a = load16(w2), w2b = load16(w2 + 16), w1a = load16(w1), w1b = load16(w1 + 16);
    const __m256i a_lo = _mm256_unpacklo_epi16(x3, x4), a_hi = _mm256_unpackhi_epi16(x3, x4);
    const __m256i t2_lo = _mm256_srai_epi32(_mm256_madd_epi16(a_lo, _mm256_permute2x128_si256(w2a, w2b, 0x20)), 15);
    const __m256i t2_hi = _mm256_srai_epi32(_mm256_madd_epi16(a_hi, _mm256_permute2x128_si256(w2a, w2b, 0x31)), 15);
    const __m256i t1_lo = _mm256_srai_epi32(_mm256_madd_epi16(a_lo, _mm256_permute2x128_si256(w1a, w1b, 0x20)), 15);
    const __m256i t1_hi = _mm256_srai_epi32(_mm256_madd_epi16(a_hi, _mm256_permute2x128_si256(w1a, w1b, 0x31)), 15);
    const __m256i x1_lo = widen_lo16(x1), x1_hi = widen_hi16(x1), x2_lo = widen_lo16(x2), x2_hi = widen_hi16(x2);
    const __m256i zero = _mm256_setzero_si256();
    __m256i n4 = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(x2_lo, t2_lo)), half16x8(_mm256_sub_epi32(x2_hi, t2_hi)));
    __m256i n3 = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(zero, _mm256_add_epi32(t2_lo, x2_lo))),
                                    half16x8(_mm256_sub_epi32(zero, _mm256_add_epi32(t2_hi, x2_hi))));
    __m256i n2 = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(x1_lo, t1_lo)), half16x8(_mm256_sub_epi32(x1_hi, t1_hi)));
    __m256i n1 = _mm256_packs_epi32(half16x8(_mm256_add_epi32(x1_lo, t1_lo)), half16x8(_mm256_add_epi32(x1_hi, t1_hi)));
    if (last) {
        const __m256i top = _mm256_setr_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
        n1 = _mm256_blendv_epi8(n1, x1, top);
        n2 = _mm256_blendv_epi8(n2, x2, top);
        n3 = _mm256_blendv_epi8(n3, x3, top);
        n4 = _mm256_blendv_epi8(n4, x4, top);
    }
    store16(p1, n1);
    store16(p2, reverse16(n2));
    store16(p3, n3);
    store16(p4, reverse16(n4));
}
#endif

// The butterflies of one block of span h = 2q (not its head), j = 1 .. q-1.
inline void real_block_butterflies(int16_t* x, int i, int h, int q, const RealTwiddles& w) {
#if defined(__SSE2__)
    if (q >= 8) {
        for (int j0 = 1; j0 < q; j0 += 8) real_butterflies<8>(x, i, h, q, j0, w, j0 + 7 == q);
        return;
    }
    if (q == 4) {
        real_butterflies<4>(x, i, h, q, 1, w, true);
        return;
    }
#endif
    for (int j = 1; j < q; ++j) {
        const int at = 2 * (q + j - 1);
        real_butterfly(x, i + j, i - j + h, i + j + h, i - j + 2 * h, w.t1[at + 1], w.t1[at]);
    }
}

// Span 4: blocks of eight with one butterfly each, all on the eighth-turn twiddle.
inline void real_span4(int16_t* x, int n) {
    const int ss = kSineTable.v[512], cc = kSineTable.v[512 + kSineTableSize / 4];
    for (int i = 0; i < n; i += 8) {
        real_block_head(x, i, 4);
        real_butterfly(x, i + 1, i + 3, i + 5, i + 7, ss, cc);
    }
}

// The spans h = 4, 8, ... of the real FFT (after the bit reversal, the length-2
// butterflies and span 2).
void real_spans_base(int16_t* x, int n, int from) {
    const RealTwiddles& w = real_twiddles();
    if (from == 4 && n > 4) real_span4(x, n);
    for (int h = from == 4 ? 8 : from; h < n; h <<= 1)
        for (int i = 0; i < n; i += 2 * h) {
            real_block_head(x, i, h);
            real_block_butterflies(x, i, h, h / 2, w);
        }
}

#if defined(MT_FFT_AVX2)
[[gnu::target("avx2")]] void real_spans_avx2(int16_t* x, int n, int from) {
    const RealTwiddles& w = real_twiddles();
    if (from == 4 && n > 4) real_span4(x, n);
    for (int h = from == 4 ? 8 : from; h < n; h <<= 1) {
        const int q = h / 2;
        for (int i = 0; i < n; i += 2 * h) {
            real_block_head(x, i, h);
            if (q >= 16)
                for (int j0 = 1; j0 < q; j0 += 16) real_butterflies16(x, i, h, q, j0, w, j0 + 15 == q);
            else
                real_block_butterflies(x, i, h, q, w);
        }
    }
}
#endif

// The spans from span `from` (4, or where first_steps left off) to n/2.
void real_spans(int16_t* x, int n, int from) {
#if defined(MT_FFT_AVX2)
    // MT_NO_AVX2 in the environment keeps the 128-bit routines (the tests run both).
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("MT_NO_AVX2");
    if (avx2) {
        real_spans_avx2(x, n, from);
        return;
    }
#endif
    real_spans_base(x, n, from);
}

#if defined(__SSE2__)
// The bit reversal and the first steps (length 2, then spans 2 .. R/2) for blocks
// of R = 16 or 32 places, eight blocks at a time with one block per 16-bit lane.
// Place r of block k holds sample rev(r) * B + rev(k) (B = n/R blocks), so when
// lane l stands for block rev(l), row r of eight lanes is eight consecutive
// samples: no gather. Every step is the scalar one lane by lane: halved sums and
// differences as floor((a +- b) / 2) in 16 bits (exact: they always fit), the
// butterflies as the same 32-bit multiply-adds. 8x8 transposes then write each
// block to its place. Needs n >= 8R; zero_odd_rows takes the odd rows (samples
// from n/2 on) as zero.
inline __m128i half_sum(__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)),
                         _mm_and_si128(_mm_and_si128(a, b), _mm_set1_epi16(1)));
}
inline __m128i half_difference(__m128i a, __m128i b) {
    return _mm_sub_epi16(_mm_sub_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)),
                         _mm_and_si128(_mm_andnot_si128(a, b), _mm_set1_epi16(1)));
}
inline void head_rows(__m128i* v, int i, int h) {
    const __m128i a = v[i], b = v[i + h];
    v[i] = half_sum(a, b);
    v[i + h] = half_difference(a, b);
    v[i + h + h / 2] = _mm_sub_epi16(_mm_setzero_si128(), v[i + h + h / 2]);
}
inline void butterfly_rows(__m128i* v, int i1, int i2, int i3, int i4, int ss, int cc) {
    const __m128i w2 = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(-cc)) << 16) | static_cast<uint16_t>(ss)));
    const __m128i w1 = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(ss)) << 16) | static_cast<uint16_t>(cc)));
    const __m128i x1 = v[i1], x2 = v[i2], x3 = v[i3], x4 = v[i4];
    const __m128i a_lo = _mm_unpacklo_epi16(x3, x4), a_hi = _mm_unpackhi_epi16(x3, x4);
    const __m128i t2_lo = _mm_srai_epi32(_mm_madd_epi16(a_lo, w2), 15);
    const __m128i t2_hi = _mm_srai_epi32(_mm_madd_epi16(a_hi, w2), 15);
    const __m128i t1_lo = _mm_srai_epi32(_mm_madd_epi16(a_lo, w1), 15);
    const __m128i t1_hi = _mm_srai_epi32(_mm_madd_epi16(a_hi, w1), 15);
    const __m128i x1_lo = widen_lo(x1), x1_hi = widen_hi(x1), x2_lo = widen_lo(x2), x2_hi = widen_hi(x2);
    const __m128i zero = _mm_setzero_si128();
    v[i4] = _mm_packs_epi32(half16(_mm_sub_epi32(x2_lo, t2_lo)), half16(_mm_sub_epi32(x2_hi, t2_hi)));
    v[i3] = _mm_packs_epi32(half16(_mm_sub_epi32(zero, _mm_add_epi32(t2_lo, x2_lo))),
                            half16(_mm_sub_epi32(zero, _mm_add_epi32(t2_hi, x2_hi))));
    v[i2] = _mm_packs_epi32(half16(_mm_sub_epi32(x1_lo, t1_lo)), half16(_mm_sub_epi32(x1_hi, t1_hi)));
    v[i1] = _mm_packs_epi32(half16(_mm_add_epi32(x1_lo, t1_lo)), half16(_mm_add_epi32(x1_hi, t1_hi)));
}
// Columns of eight rows: t[k] = (r[0][k], ..., r[7][k]).
inline void transpose8(const __m128i* r, __m128i* t) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    t[0] = _mm_unpacklo_epi64(b0, b4);
    t[1] = _mm_unpackhi_epi64(b0, b4);
    t[2] = _mm_unpacklo_epi64(b1, b5);
    t[3] = _mm_unpackhi_epi64(b1, b5);
    t[4] = _mm_unpacklo_epi64(b2, b6);
    t[5] = _mm_unpackhi_epi64(b2, b6);
    t[6] = _mm_unpacklo_epi64(b3, b7);
    t[7] = _mm_unpackhi_epi64(b3, b7);
}

// Rows = 16 or 32 places per block; the steps up to span Rows / 2.
template <int Rows> void blocks_of(const int16_t* in, int16_t* x, int n, bool zero_odd_rows) {
    constexpr int kRowBits = Rows == 16 ? 4 : 5;
    static_assert(Rows == 1 << kRowBits);
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    const int blocks = n / Rows;
    const int rev_shift = 13 - (bits - kRowBits);  // kBitReverse to bits - kRowBits bits
    const int row_shift = 13 - kRowBits;           // kBitReverse to kRowBits bits
    const int16_t* t = kSineTable.v;
    for (int g = 0; g < blocks; g += 8) {
        __m128i v[Rows];
        for (int r = 0; r < Rows; ++r)
            v[r] = zero_odd_rows && (r & 1) ? _mm_setzero_si128()
                                            : _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                  in + (kBitReverse.v[r] >> row_shift) * blocks + g));
        for (int e = 0; e < Rows; e += 2) {
            const __m128i a = v[e], b = v[e + 1];
            v[e] = half_sum(a, b);
            v[e + 1] = half_difference(a, b);
        }
        for (int i = 0; i < Rows; i += 4) head_rows(v, i, 2);
        for (int h = 4; h < Rows; h *= 2) {
            const int s = kSineTableSize / (2 * h);  // table step of this span
            for (int i = 0; i < Rows; i += 2 * h) {
                head_rows(v, i, h);
                for (int j = 1; j < h / 2; ++j)
                    butterfly_rows(v, i + j, i + h - j, i + h + j, i + 2 * h - j, t[s * j],
                                   t[s * j + kSineTableSize / 4]);
            }
        }
        __m128i columns[Rows / 8][8];
        for (int part = 0; part < Rows / 8; ++part) transpose8(v + 8 * part, columns[part]);
        for (int k = 0; k < 8; ++k) {
            int16_t* block = x + Rows * (kBitReverse.v[g + k] >> rev_shift);
            for (int part = 0; part < Rows / 8; ++part)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * part), columns[part][k]);
        }
    }
}

#if defined(MT_FFT_AVX2)
// The same steps for sixteen blocks of 32 places at a time (n >= 512): every
// operation works within each 128-bit half, so the low half carries blocks g..g+7 and
// the high half blocks g+8..g+15, exactly as two runs of the 128-bit routine would.
[[gnu::target("avx2")]] inline __m256i half_sum16(__m256i a, __m256i b) {
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_srai_epi16(a, 1), _mm256_srai_epi16(b, 1)),
                            _mm256_and_si256(_mm256_and_si256(a, b), _mm256_set1_epi16(1)));
}
[[gnu::target("avx2")]] inline __m256i half_difference16(__m256i a, __m256i b) {
    return _mm256_sub_epi16(_mm256_sub_epi16(_mm256_srai_epi16(a, 1), _mm256_srai_epi16(b, 1)),
                            _mm256_and_si256(_mm256_andnot_si256(a, b), _mm256_set1_epi16(1)));
}
[[gnu::target("avx2")]] inline void head_rows16(__m256i* v, int i, int h) {
    const __m256i a = v[i], b = v[i + h];
    v[i] = half_sum16(a, b);
    v[i + h] = half_difference16(a, b);
    v[i + h + h / 2] = _mm256_sub_epi16(_mm256_setzero_si256(), v[i + h + h / 2]);
}
[[gnu::target("avx2")]] inline void butterfly_rows16(__m256i* v, int i1, int i2, int i3, int i4, int ss, int cc) {
    const __m256i w2 = _mm256_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(-cc)) << 16) | static_cast<uint16_t>(ss)));
    const __m256i w1 = _mm256_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(ss)) << 16) | static_cast<uint16_t>(cc)));
    const __m256i x1 = v[i1], x2 = v[i2], x3 = v[i3], x4 = v[i4];
    const __m256i a_lo = _mm256_unpacklo_epi16(x3, x4), a_hi = _mm256_unpackhi_epi16(x3, x4);
    const __m256i t2_lo = _mm256_srai_epi32(_mm256_madd_epi16(a_lo, w2), 15);
    const __m256i t2_hi = _mm256_srai_epi32(_mm256_madd_epi16(a_hi, w2), 15);
    const __m256i t1_lo = _mm256_srai_epi32(_mm256_madd_epi16(a_lo, w1), 15);
    const __m256i t1_hi = _mm256_srai_epi32(_mm256_madd_epi16(a_hi, w1), 15);
    const __m256i x1_lo = widen_lo16(x1), x1_hi = widen_hi16(x1), x2_lo = widen_lo16(x2), x2_hi = widen_hi16(x2);
    const __m256i zero = _mm256_setzero_si256();
    v[i4] = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(x2_lo, t2_lo)), half16x8(_mm256_sub_epi32(x2_hi, t2_hi)));
    v[i3] = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(zero, _mm256_add_epi32(t2_lo, x2_lo))),
                               half16x8(_mm256_sub_epi32(zero, _mm256_add_epi32(t2_hi, x2_hi))));
    v[i2] = _mm256_packs_epi32(half16x8(_mm256_sub_epi32(x1_lo, t1_lo)), half16x8(_mm256_sub_epi32(x1_hi, t1_hi)));
    v[i1] = _mm256_packs_epi32(half16x8(_mm256_add_epi32(x1_lo, t1_lo)), half16x8(_mm256_add_epi32(x1_hi, t1_hi)));
}
// Columns of eight rows within each half: t[k] = (r[0][k], ..., r[7][k]) for lane k
// of the low half, and the same for lane 8 + k in the high half.
[[gnu::target("avx2")]] inline void transpose8x2(const __m256i* r, __m256i* t) {
    const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
    t[0] = _mm256_unpacklo_epi64(b0, b4);
    t[1] = _mm256_unpackhi_epi64(b0, b4);
    t[2] = _mm256_unpacklo_epi64(b1, b5);
    t[3] = _mm256_unpackhi_epi64(b1, b5);
    t[4] = _mm256_unpacklo_epi64(b2, b6);
    t[5] = _mm256_unpackhi_epi64(b2, b6);
    t[6] = _mm256_unpacklo_epi64(b3, b7);
    t[7] = _mm256_unpackhi_epi64(b3, b7);
}

template <bool ZeroOddRows> [[gnu::target("avx2")]] void blocks_of_32_avx2(const int16_t* in, int16_t* x, int n) {
    constexpr int kRows = 32, kRowBits = 5;
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    const int blocks = n / kRows;
    const int rev_shift = 13 - (bits - kRowBits);
    const int row_shift = 13 - kRowBits;
    const int16_t* t = kSineTable.v;
    for (int g = 0; g < blocks; g += 16) {
        __m256i v[kRows];
        for (int r = 0; r < kRows; ++r)
            v[r] = ZeroOddRows && (r & 1) ? _mm256_setzero_si256()
                                          : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                in + (kBitReverse.v[r] >> row_shift) * blocks + g));
        for (int e = 0; e < kRows; e += 2) {
            const __m256i a = v[e], b = v[e + 1];
            v[e] = half_sum16(a, b);
            v[e + 1] = half_difference16(a, b);
        }
        for (int i = 0; i < kRows; i += 4) head_rows16(v, i, 2);
        for (int h = 4; h < kRows; h *= 2) {
            const int st = kSineTableSize / (2 * h);
            for (int i = 0; i < kRows; i += 2 * h) {
                head_rows16(v, i, h);
                for (int j = 1; j < h / 2; ++j)
                    butterfly_rows16(v, i + j, i + h - j, i + h + j, i + 2 * h - j, t[st * j],
                                     t[st * j + kSineTableSize / 4]);
            }
        }
        __m256i columns[kRows / 8][8];
        for (int part = 0; part < kRows / 8; ++part) transpose8x2(v + 8 * part, columns[part]);
        for (int k = 0; k < 8; ++k) {
            int16_t* low = x + kRows * (kBitReverse.v[g + k] >> rev_shift);
            int16_t* high = x + kRows * (kBitReverse.v[g + 8 + k] >> rev_shift);
            for (int part = 0; part < kRows / 8; ++part) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(low + 8 * part), _mm256_castsi256_si128(columns[part][k]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(high + 8 * part),
                                 _mm256_extracti128_si256(columns[part][k], 1));
            }
        }
    }
}

bool use_avx2() {
    // MT_NO_AVX2 in the environment keeps the 128-bit routines (the tests run both).
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("MT_NO_AVX2");
    return avx2;
}
#endif

// The bit reversal and the first steps for n >= 128; returns the first span left.
int first_steps(const int16_t* in, int16_t* x, int n, bool zero_odd_rows) {
#if defined(MT_FFT_AVX2)
    if (n >= 512 && use_avx2()) {
        if (zero_odd_rows)
            blocks_of_32_avx2<true>(in, x, n);
        else
            blocks_of_32_avx2<false>(in, x, n);
        return 32;
    }
#endif
    if (n >= 256) {
        blocks_of<32>(in, x, n, zero_odd_rows);
        return 32;
    }
    blocks_of<16>(in, x, n, zero_odd_rows);
    return 16;
}
#endif

}  // namespace

void fft_real(int16_t* x, int n) {
    if (n < 2 || n > kFftRealMaxSize || (n & (n - 1)) != 0) return;
    if (n == 2) {
        const int a = x[0], b = x[1];
        x[0] = to16((a + b) >> 1);
        x[1] = to16((a - b) >> 1);
        return;
    }
    int shift = 13;
    for (int size = 1; size < n; size <<= 1) --shift;
    // The bit-reversal permutation read from a copy, with the length-2 butterflies
    // and the head of each span-2 block (span 2 has no other butterfly) on the way.
    int16_t copy[kFftRealMaxSize];
    std::memcpy(copy, x, static_cast<size_t>(n) * sizeof(int16_t));
#if defined(__SSE2__)
    if (n >= 128) {
        real_spans(x, n, first_steps(copy, x, n, false));
        return;
    }
#endif
    const uint16_t* rev = kBitReverse.v;
    for (int i = 0; i < n; i += 4) {
        const int a = copy[rev[i] >> shift], b = copy[rev[i + 1] >> shift];
        const int c = copy[rev[i + 2] >> shift], d = copy[rev[i + 3] >> shift];
        const int a0 = to16((a + b) >> 1), a1 = to16((a - b) >> 1);
        const int b0 = to16((c + d) >> 1), b1 = to16((c - d) >> 1);
        x[i] = to16((a0 + b0) >> 1);
        x[i + 1] = to16(a1);
        x[i + 2] = to16((a0 - b0) >> 1);
        x[i + 3] = to16(-b1);
    }
    real_spans(x, n, 4);
}

void fft_real_half_zero(const int16_t* in, int16_t* x, int n) {
    if (n < 4 || n > kFftRealMaxSize || (n & (n - 1)) != 0) return;
    int shift = 13;
    for (int size = 1; size < n; size <<= 1) --shift;
#if defined(__SSE2__)
    if (n >= 128) {
        real_spans(x, n, first_steps(in, x, n, true));
        return;
    }
#endif
    // Bit reversal puts the first half at the even places and the zeros at the odd
    // ones, so each length-2 butterfly gives (a >> 1, a >> 1), and the head of each
    // span-2 block (a, a, b, b) gives ((a + b) >> 1, a, (a - b) >> 1, -b).
    const uint16_t* rev = kBitReverse.v;
    for (int i = 0; i < n; i += 4) {
        const int a = in[rev[i] >> shift] >> 1, b = in[rev[i + 2] >> shift] >> 1;
        x[i] = to16((a + b) >> 1);
        x[i + 1] = to16(a);
        x[i + 2] = to16((a - b) >> 1);
        x[i + 3] = to16(-b);
    }
    real_spans(x, n, 4);
}

int fft_real_power(const int16_t* x, int n, uint32_t* power) {
    if (n < 4 || n > kFftRealMaxSize || (n & (n - 1)) != 0) return 0;
    const int half = n / 2;
    uint32_t any = 0;
    power[0] = 0;
    int k = 1;
#if defined(__SSE2__)
    // Bins k .. k+7 pair x[k..k+7] with x[n-k-7 .. n-k] reversed; a multiply-add of
    // each pair with itself is a^2 + b^2 (2^31 for two -32768, read unsigned).
    __m128i seen = _mm_setzero_si128();
    for (; k + 8 <= half; k += 8) {
        const __m128i re = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
        const __m128i im = reverse8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + n - k - 7)));
        const __m128i lo = _mm_unpacklo_epi16(re, im), hi = _mm_unpackhi_epi16(re, im);
        const __m128i p0 = _mm_madd_epi16(lo, lo), p1 = _mm_madd_epi16(hi, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(power + k), p0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(power + k + 4), p1);
        seen = _mm_or_si128(seen, _mm_or_si128(p0, p1));
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) != 0xffff;
#endif
    for (; k < half; ++k) {
        const int32_t a = x[k], b = x[n - k];
        power[k] = static_cast<uint32_t>(a * a) + static_cast<uint32_t>(b * b);
        any |= power[k];
    }
    return any != 0;
}

void window_hamming(int16_t* x, int n) {
    if (n < 2 || n > kFftRealMaxSize) return;
    // Above 4096 points the step through the full table would be 0: the finer
    // table gives the same cosine at twice the resolution.
    const bool fine = n > kSineTableSize;
    const int16_t* table = fine ? kFineSineTable.v : kSineTable.v;
    const int a = fine ? kFineSize / n : kSineTableSize / n;  // table step per sample
    const int half = n / 2;
    for (int t = 0, c = fine ? kFineQuarter : kSineTableSize / 4; t < half; ++t, c += a) {
        // 0.53836 * 2^31 - cos * 0.46164 * 2^16 * 32767, back to Q15
        const int w = (1156119296 - table[c] * 30254) >> 16;
        x[t] = to16((x[t] * w) >> 15);
        x[n - 1 - t - (n & 1)] = to16((x[n - 1 - t - (n & 1)] * w) >> 15);
    }
}

}  // namespace mt
