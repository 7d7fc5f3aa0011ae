// Rate-1/2 convolutional encoder and soft-decision Viterbi decoder.
// Soft symbols are bytes: 0 a certain 0, 255 a certain 1, 128 no information.
#pragma once
#include <cstdint>

namespace mt {

inline constexpr int kConvMaxK = 16;  // largest constraint length accepted

struct ConvEncoder {
    int* outputs = nullptr;  // 2^K entries: parity(poly1&s) + 2*parity(poly2&s)
    int state = 0;           // the last K input bits, newest in bit 0
    int mask = 0;            // 2^K - 1
};

inline constexpr int kViterbiSteps = 64;  // path memory depth

struct ViterbiDecoder {
    int traceback = 63;                // steps traced back before bits are released (< 64)
    int chunk = 8;                     // bits released per traceback (1..traceback)
    int nstates = 0;                   // 2^(K-1)
    int* outputs = nullptr;            // 2^K entries, as in the encoder
    int* metrics[kViterbiSteps] = {};  // path metric per state, per step (one block)
    int* history[kViterbiSteps] = {};  // chosen predecessor per state, per step (one block)
    int branch0[256];                  // 128 - s
    int branch1[256];                  // s - 128
    int sequence[kViterbiSteps];
    int step = 0;
    int since_release = 0;  // steps since bits were last released (0..chunk-1)
};

// Encoder or nullptr (out of memory, or k outside 1..kConvMaxK).
ConvEncoder* conv_encoder_new(int k, int poly1, int poly2);
// Shifts in one bit (any non-zero value is 1); returns the 2-bit symbol:
// bit 0 from poly1, bit 1 from poly2.
int conv_encode(ConvEncoder* e, int bit);
void conv_encoder_reset(ConvEncoder* e);
void conv_encoder_free(ConvEncoder* e);

// Decoder with traceback 63 and chunk 8, or nullptr (out of memory, nothing left
// allocated, or k outside 1..kConvMaxK).
ViterbiDecoder* viterbi_new(int k, int poly1, int poly2);
// 0, or -1 unless 0 <= t < 64. A traceback below the chunk lowers the chunk to
// max(t, 1), so the released bits are always ones the traceback has traced.
int viterbi_set_traceback(ViterbiDecoder* d, int t);
int viterbi_set_chunk(ViterbiDecoder* d, int c);  // 0, or -1 unless 1 <= c <= traceback
void viterbi_reset(ViterbiDecoder* d);
// Soft pair (a for poly1, b for poly2; values outside 0..255 count as 0 or 255).
// Returns -1, or `chunk` decoded bits with the oldest in the most significant
// position, released `traceback` steps behind the newest input. *metric (if
// given) receives the gain of the surviving path over the released steps.
int viterbi_decode(ViterbiDecoder* d, int a, int b, int* metric = nullptr);
void viterbi_free(ViterbiDecoder* d);

}  // namespace mt
