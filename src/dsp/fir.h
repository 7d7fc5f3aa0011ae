// Decimating FIR filter with Q15 integer coefficients over a 1024-entry history,
// for complex (I/Q) or real streams, and its windowed-sinc design.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kFirHistory = 1024;
inline constexpr int kFirLanes16 = 16;  // 16-bit products per 256-bit vector

struct FirFilter {
    int taps = 0;                      // N, 1..1023
    int decimation = 1;                // one output per this many inputs
    int32_t* coef_i = nullptr;         // N coefficients (Q15) for I or the only stream; may be absent
    int32_t* coef_q = nullptr;         // N coefficients (Q15) for Q; may be absent
    int32_t hist_i[kFirHistory] = {};  // circular history of I (or only) inputs
    int32_t hist_q[kFirHistory] = {};  // circular history of Q inputs
    int write_index = 0;               // next input slot; starts at N
    int decim_count = 0;               // inputs since the last output
    // The same coefficients and a history as 16-bit values, for streams that fit in
    // 16 bits (fir_run_complex_block16): twice the products per vector instruction.
    // The coefficients are padded with zeros to taps16, a whole number of vector
    // lanes, so the sums need no scalar tail; the padding meets the newest inputs
    // and the slack at the end of the history, and adds nothing.
    int taps16 = 0;
    int16_t* coef16_i = nullptr;
    int16_t* coef16_q = nullptr;
    int16_t hist16_i[kFirHistory + kFirLanes16] = {};
    int16_t hist16_q[kFirHistory + kFirLanes16] = {};
};

// Quantise to floor(c*32767 + 0.5) limited to -32767..32767 (computed exactly in
// double precision). New[] array, or nullptr when out of memory or n < 1.
int32_t* fir_quantise_float(const float* c, int n);
int32_t* fir_quantise_double(const double* c, int n);
// New zero-filled filter, or nullptr (nothing left allocated) when out of memory,
// n outside 1..1023 or decimation < 1. Either table may be null; a stream whose
// table is absent reads 0 at every output.
FirFilter* fir_create_float(int n, int decimation, const float* ci, const float* cq);
FirFilter* fir_create_double(int n, int decimation, const double* ci, const double* cq);
// Windowed-sinc band-pass f1..f2 (cycles per sample), Hamming window; new[] array of
// n doubles (release with delete[]), or nullptr when out of memory or n < 1.
// A one-tap design uses a window of 1.
double* fir_design(int n, double f1, double f2, bool normalise);
// fir_design(n, 0, cutoff, true) on both I and Q; nullptr as for fir_create_double.
FirFilter* fir_create_lowpass(int n, int decimation, double cutoff);
// One input pair; returns 1 and writes out[0], out[1] when an output is due.
// The output is the Q15-scaled sum over the N inputs before this one.
int fir_run_complex(FirFilter* f, int32_t in_i, int32_t in_q, int32_t out[2]);
// One real input on the I history; returns 1 and writes *out when an output is due.
int fir_run_real(FirFilter* f, int32_t in, int32_t* out);
// count input pairs at once, exactly as count calls of fir_run_complex: each output
// due is written to out_i[k], out_q[k] in order (room for count / decimation + 1);
// returns the number of outputs.
int fir_run_complex_block(FirFilter* f, const int32_t* in_i, const int32_t* in_q, int count, int32_t* out_i,
                          int32_t* out_q);
// As fir_run_complex_block for inputs of 16 bits, with the same outputs, kept in
// the 16-bit history: a filter is run either this way or the 32-bit way, not both.
int fir_run_complex_block16(FirFilter* f, const int16_t* in_i, const int16_t* in_q, int count, int32_t* out_i,
                            int32_t* out_q);
// count real inputs at once, exactly as count calls of fir_run_real; returns the
// number of outputs written to out (room for count / decimation + 1).
int fir_run_real_block(FirFilter* f, const int32_t* in, int count, int32_t* out);
// 32-bit wrap-around sum of products.
int32_t fir_dot(const int32_t* samples, const int32_t* coef, int count);
void fir_free(FirFilter* f);
double sinc(double x);

}  // namespace mt
