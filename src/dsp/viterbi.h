// Rate-1/2 convolutional encoder and soft-decision Viterbi decoder.
// Soft symbols are bytes: 0 a certain 0, 255 a certain 1, 128 no information.
#pragma once
#include <cstdint>

namespace mt {

struct ConvEncoder {
    int* outputs = nullptr;  // 2^K entries: parity(poly1&s) + 2*parity(poly2&s)
    int state = 0;
    int mask = 0;            // 2^K - 1
};

inline constexpr int kViterbiSteps = 64;  // path memory depth

struct ViterbiDecoder {
    int traceback = 63;  // steps traced back before bits are released (< 64)
    int chunk = 8;       // bits released per traceback (1..traceback)
    int nstates = 0;     // 2^(K-1)
    int* outputs = nullptr;              // 2^K entries, as in the encoder
    int* metrics[kViterbiSteps] = {};    // path metric per state, per step
    int* history[kViterbiSteps] = {};    // chosen predecessor per state, per step
    int branch0[256];                    // 128 - s
    int branch1[256];                    // s - 128
    int sequence[kViterbiSteps];
    int step = 0;
};

ConvEncoder* conv_encoder_new(int k, int poly1, int poly2);
// Returns the 2-bit symbol: bit 0 from poly1, bit 1 from poly2.
int conv_encode(ConvEncoder* e, int bit);
void conv_encoder_reset(ConvEncoder* e);
void conv_encoder_free(ConvEncoder* e);

ViterbiDecoder* viterbi_new(int k, int poly1, int poly2);
int viterbi_set_traceback(ViterbiDecoder* d, int t);  // 0, or -1 unless 0 <= t < 64
int viterbi_set_chunk(ViterbiDecoder* d, int c);      // 0, or -1 unless 1 <= c <= traceback
void viterbi_reset(ViterbiDecoder* d);
// Soft pair (a for poly1, b for poly2). Returns -1, or `chunk` decoded bits with the
// oldest in the most significant position. *metric (if given) receives the gain of
// the surviving path over the released steps.
int viterbi_decode(ViterbiDecoder* d, int a, int b, int* metric = nullptr);
void viterbi_free(ViterbiDecoder* d);

}  // namespace mt
