// Do-nothing definitions so that everything links while the primitives are built.
// Each is replaced by its real implementation; this file goes when it is empty.
#include "dsp/fft.h"
#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"

namespace mt {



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
