// Decimating FIR filters over a 1024-entry history, and the windowed-sinc design.
#include "dsp/fir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Vector kernels are built twice on x86-64 (AVX2 and the baseline) and chosen at
// start-up; elsewhere the compiler's own choice for the target.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define FIR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define FIR_KERNEL
#endif

namespace mt {
namespace {

constexpr double kPi = 3.14159265358979323846;

// floor(c*32767 + 0.5) limited to -32767..32767; NaN reads as 0.
int32_t quantise_one(double c) {
    double v = std::floor(c * 32767.0 + 0.5);
    if (v > 32767.0) return 32767;
    if (v < -32767.0) return -32767;
    if (v != v) return 0;
    return static_cast<int32_t>(v);
}

template <typename T> int32_t* quantise(const T* c, int n) {
    if (c == nullptr || n < 1) return nullptr;
    int32_t* q = new (std::nothrow) int32_t[n];
    if (q == nullptr) return nullptr;
    for (int k = 0; k < n; ++k) q[k] = quantise_one(static_cast<double>(c[k]));
    return q;
}

// The coefficients as 16-bit values, padded with zeros to `padded` entries.
int16_t* narrow(const int32_t* c, int n, int padded) {
    int16_t* q = new (std::nothrow) int16_t[padded];
    if (q == nullptr) return nullptr;
    for (int k = 0; k < padded; ++k) q[k] = k < n ? static_cast<int16_t>(c[k]) : 0;
    return q;
}

template <typename T> FirFilter* create(int n, int decimation, const T* ci, const T* cq) {
    if (n < 1 || n >= kFirHistory || decimation < 1) return nullptr;
    FirFilter* f = new (std::nothrow) FirFilter();
    if (f == nullptr) return nullptr;
    f->taps = n;
    f->decimation = decimation;
    f->write_index = n;
    f->decim_count = 0;
    if (ci != nullptr && (f->coef_i = quantise(ci, n)) == nullptr) {
        fir_free(f);
        return nullptr;
    }
    if (cq != nullptr && (f->coef_q = quantise(cq, n)) == nullptr) {
        fir_free(f);
        return nullptr;
    }
    // Quantised coefficients lie within +-32767: they fit 16 bits exactly.
    f->taps16 = (n + kFirLanes16 - 1) / kFirLanes16 * kFirLanes16;
    if ((f->coef_i && (f->coef16_i = narrow(f->coef_i, n, f->taps16)) == nullptr) ||
        (f->coef_q && (f->coef16_q = narrow(f->coef_q, n, f->taps16)) == nullptr)) {
        fir_free(f);
        return nullptr;
    }
    return f;
}

// Once 1024 inputs are stored, the last N move to the front so that the
// window hist[i-N .. i-1] never wraps. Above 512 taps the two ranges overlap.
template <typename T> inline void wrap_history(T* hist, int n) {
    std::memmove(hist, hist + kFirHistory - n, sizeof(T) * static_cast<size_t>(n));
}

}  // namespace

int32_t* fir_quantise_float(const float* c, int n) { return quantise(c, n); }
int32_t* fir_quantise_double(const double* c, int n) { return quantise(c, n); }

FirFilter* fir_create_float(int n, int decimation, const float* ci, const float* cq) {
    return create(n, decimation, ci, cq);
}
FirFilter* fir_create_double(int n, int decimation, const double* ci, const double* cq) {
    return create(n, decimation, ci, cq);
}

double sinc(double x) {
    if (std::fabs(x) < 1e-10) return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

double* fir_design(int n, double f1, double f2, bool normalise) {
    if (n < 1) return nullptr;
    double* h = new (std::nothrow) double[n];
    if (h == nullptr) return nullptr;
    double centre = (n - 1) * 0.5;  // may fall between two taps
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = i - centre;
        double ideal = f2 * sinc(2.0 * f2 * t) - f1 * sinc(2.0 * f1 * t);
        double w = n > 1 ? 0.54 - 0.46 * std::cos(2.0 * kPi * i / (n - 1)) : 1.0;
        h[i] = 2.0 * w * ideal;
        sum += std::fabs(h[i]);
    }
    if (normalise && sum > 0.0) {
        double g = 1.0 / sum;
        for (int i = 0; i < n; ++i) h[i] *= g;
    }
    return h;
}

FirFilter* fir_create_lowpass(int n, int decimation, double cutoff) {
    if (n < 1 || n >= kFirHistory || decimation < 1) return nullptr;
    double* h = fir_design(n, 0.0, cutoff, true);
    if (h == nullptr) return nullptr;
    FirFilter* f = fir_create_double(n, decimation, h, h);
    delete[] h;
    return f;
}

int32_t fir_dot(const int32_t* samples, const int32_t* coef, int count) {
    uint32_t acc = 0;  // 32-bit wrap-around sum
    for (int k = 0; k < count; ++k) acc += static_cast<uint32_t>(samples[k]) * static_cast<uint32_t>(coef[k]);
    return static_cast<int32_t>(acc);
}

namespace {

// Both sums of a complex output in one pass. Wrap-around arithmetic in unsigned
// integers, so the order of the additions does not matter and the compiler may
// spread them over vector lanes: built for AVX2 as well as for the baseline, the
// better one chosen when the program starts.
FIR_KERNEL void dot_pair(const int32_t* __restrict hi, const int32_t* __restrict hq, const int32_t* __restrict ci,
                         const int32_t* __restrict cq, int n, int32_t* oi, int32_t* oq) {
    uint32_t ai = 0, aq = 0;
    for (int k = 0; k < n; ++k) {
        ai += static_cast<uint32_t>(hi[k]) * static_cast<uint32_t>(ci[k]);
        aq += static_cast<uint32_t>(hq[k]) * static_cast<uint32_t>(cq[k]);
    }
    *oi = static_cast<int32_t>(ai);
    *oq = static_cast<int32_t>(aq);
}

// 16-bit products summed in 32-bit wrap-around arithmetic: what pairs of
// multiply-adds of 16-bit lanes compute.
FIR_KERNEL void dot16_pair(const int16_t* __restrict hi, const int16_t* __restrict hq, const int16_t* __restrict ci,
                           const int16_t* __restrict cq, int n, int32_t* oi, int32_t* oq) {
    uint32_t ai = 0, aq = 0;
    for (int k = 0; k < n; ++k) {
        ai += static_cast<uint32_t>(int32_t(hi[k]) * int32_t(ci[k]));
        aq += static_cast<uint32_t>(int32_t(hq[k]) * int32_t(cq[k]));
    }
    *oi = static_cast<int32_t>(ai);
    *oq = static_cast<int32_t>(aq);
}

FIR_KERNEL int32_t dot16_one(const int16_t* __restrict h, const int16_t* __restrict c, int n) {
    uint32_t a = 0;
    for (int k = 0; k < n; ++k) a += static_cast<uint32_t>(int32_t(h[k]) * int32_t(c[k]));
    return static_cast<int32_t>(a);
}

FIR_KERNEL int32_t dot_one(const int32_t* __restrict h, const int32_t* __restrict c, int n) {
    uint32_t a = 0;
    for (int k = 0; k < n; ++k) a += static_cast<uint32_t>(h[k]) * static_cast<uint32_t>(c[k]);
    return static_cast<int32_t>(a);
}

}  // namespace

namespace {

// The block runs: as many inputs as fit before the history wraps are stored in one
// go, then every output due among them is computed from the window before its
// input, then the history wraps if it is full; the same outputs, in the same
// order, as one input at a time.
template <typename T, typename Dot>
int run_block(FirFilter* f, T* hist_i, T* hist_q, const T* in_i, const T* in_q, int count, int32_t* out_i,
              int32_t* out_q, Dot dot) {
    if (f == nullptr || count <= 0) return 0;
    const int n = f->taps;
    int outputs = 0;
    for (int done = 0; done < count;) {
        const int run = std::min(kFirHistory - f->write_index, count - done);
        std::memcpy(hist_i + f->write_index, in_i + done, sizeof(T) * static_cast<size_t>(run));
        if (hist_q) std::memcpy(hist_q + f->write_index, in_q + done, sizeof(T) * static_cast<size_t>(run));
        // The input at write_index + j completes a decimation period when
        // decim_count + j + 1 reaches a multiple of the decimation.
        for (int j = f->decimation - f->decim_count - 1; j < run; j += f->decimation) {
            const int i = f->write_index + j;
            dot(hist_i + i - n, hist_q ? hist_q + i - n : nullptr, &out_i[outputs], out_q ? &out_q[outputs] : nullptr);
            ++outputs;
        }
        f->decim_count = (f->decim_count + run) % f->decimation;
        f->write_index += run;
        done += run;
        if (f->write_index == kFirHistory) {
            wrap_history(hist_i, n);
            if (hist_q) wrap_history(hist_q, n);
            f->write_index = n;
        }
    }
    return outputs;
}

}  // namespace

int fir_run_real_block(FirFilter* f, const int32_t* in, int count, int32_t* out) {
    if (f == nullptr) return 0;
    const int n = f->taps;
    const int32_t* c = f->coef_i;
    return run_block<int32_t>(
        f, f->hist_i, nullptr, in, nullptr, count, out, nullptr,
        [&](const int32_t* w, const int32_t*, int32_t* o, int32_t*) { *o = c ? dot_one(w, c, n) : 0; });
}

int fir_run_complex_block16(FirFilter* f, const int16_t* in_i, const int16_t* in_q, int count, int32_t* out_i,
                            int32_t* out_q) {
    if (f == nullptr) return 0;
    const int n16 = f->taps16;
    const int16_t *ci = f->coef16_i, *cq = f->coef16_q;
    return run_block<int16_t>(f, f->hist16_i, f->hist16_q, in_i, in_q, count, out_i, out_q,
                              [&](const int16_t* wi, const int16_t* wq, int32_t* oi, int32_t* oq) {
                                  if (ci && cq) {
                                      dot16_pair(wi, wq, ci, cq, n16, oi, oq);
                                  } else {
                                      *oi = ci ? dot16_one(wi, ci, n16) : 0;
                                      *oq = cq ? dot16_one(wq, cq, n16) : 0;
                                  }
                              });
}

int fir_run_complex_block(FirFilter* f, const int32_t* in_i, const int32_t* in_q, int count, int32_t* out_i,
                          int32_t* out_q) {
    if (f == nullptr) return 0;
    const int n = f->taps;
    const int32_t *ci = f->coef_i, *cq = f->coef_q;
    return run_block<int32_t>(f, f->hist_i, f->hist_q, in_i, in_q, count, out_i, out_q,
                              [&](const int32_t* wi, const int32_t* wq, int32_t* oi, int32_t* oq) {
                                  if (ci && cq) {
                                      dot_pair(wi, wq, ci, cq, n, oi, oq);
                                  } else {
                                      *oi = ci ? fir_dot(wi, ci, n) : 0;
                                      *oq = cq ? fir_dot(wq, cq, n) : 0;
                                  }
                              });
}

int fir_run_complex(FirFilter* f, int32_t in_i, int32_t in_q, int32_t out[2]) {
    if (f == nullptr) return 0;
    const int n = f->taps;
    const int i = f->write_index++;
    ++f->decim_count;
    f->hist_i[i] = in_i;
    f->hist_q[i] = in_q;
    const bool due = f->decim_count == f->decimation;
    if (due) {
        // The window is the N inputs before the one just stored.
        out[0] = f->coef_i ? fir_dot(f->hist_i + i - n, f->coef_i, n) : 0;
        out[1] = f->coef_q ? fir_dot(f->hist_q + i - n, f->coef_q, n) : 0;
    }
    if (f->write_index == kFirHistory) {
        wrap_history(f->hist_i, n);
        wrap_history(f->hist_q, n);
        f->write_index = n;
    }
    if (!due) return 0;
    f->decim_count = 0;
    return 1;
}

int fir_run_real(FirFilter* f, int32_t in, int32_t* out) {
    if (f == nullptr) return 0;
    const int n = f->taps;
    const int i = f->write_index++;
    ++f->decim_count;
    f->hist_i[i] = in;
    const bool due = f->decim_count == f->decimation;
    if (due) *out = f->coef_i ? fir_dot(f->hist_i + i - n, f->coef_i, n) : 0;
    if (f->write_index == kFirHistory) {
        wrap_history(f->hist_i, n);
        f->write_index = n;
    }
    if (!due) return 0;
    f->decim_count = 0;
    return 1;
}

void fir_free(FirFilter* f) {
    if (f == nullptr) return;
    delete[] f->coef_i;
    delete[] f->coef_q;
    delete[] f->coef16_i;
    delete[] f->coef16_q;
    delete f;
}

}  // namespace mt
