// Do-nothing definitions so that everything links while the primitives are built.
// Each is replaced by its real implementation; this file goes when it is empty.
#include "dsp/fft.h"
#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"

namespace mt {


int32_t* fir_quantise_float(const float*, int) { return nullptr; }
int32_t* fir_quantise_double(const double*, int) { return nullptr; }
FirFilter* fir_create_float(int, int, const float*, const float*) { return nullptr; }
FirFilter* fir_create_double(int, int, const double*, const double*) { return nullptr; }
double* fir_design(int, double, double, bool) { return nullptr; }
FirFilter* fir_create_lowpass(int, int, double) { return nullptr; }
int fir_run_complex(FirFilter*, int32_t, int32_t, int32_t out[2]) { out[0] = out[1] = 0; return 0; }
int fir_run_real(FirFilter*, int32_t, int32_t*) { return 0; }
int32_t fir_dot(const int32_t*, const int32_t*, int) { return 0; }
void fir_free(FirFilter*) {}
double sinc(double) { return 0; }

int fft_complex(int16_t*, int16_t*, int, bool) { return -1; }
void fft_real(int16_t*, int) {}
void window_hamming(int16_t*, int) {}

ConvEncoder* conv_encoder_new(int, int, int) { return nullptr; }
int conv_encode(ConvEncoder*, int) { return 0; }
void conv_encoder_reset(ConvEncoder*) {}
void conv_encoder_free(ConvEncoder*) {}
ViterbiDecoder* viterbi_new(int, int, int) { return nullptr; }
int viterbi_set_traceback(ViterbiDecoder*, int) { return -1; }
int viterbi_set_chunk(ViterbiDecoder*, int) { return -1; }
void viterbi_reset(ViterbiDecoder*) {}
int viterbi_decode(ViterbiDecoder*, int, int, int*) { return -1; }
void viterbi_free(ViterbiDecoder*) {}

const char* mfsk_varicode_word(int) { return ""; }
uint32_t mfsk_varicode_value(int) { return 0; }
int mfsk_varicode_lookup(uint32_t) { return -1; }
int MfskVaricodeRx::push(int) { return -1; }

}  // namespace mt
