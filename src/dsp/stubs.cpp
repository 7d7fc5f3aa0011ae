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



}  // namespace mt
