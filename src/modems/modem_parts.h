// What every modem family builds with: owners for the filters, codes and buffers a
// modem holds (each released with the modem, also when its construction stops
// half-way).
// Allocation never throws here: a constructor that runs out of memory returns and
// leaves nothing behind.
#pragma once
#include <cstddef>
#include <memory>
#include <new>

#include "dsp/fir.h"
#include "dsp/viterbi.h"

namespace mt {

// Releases a DSP object with its own release operation.
template <auto Release> struct ReleaseWith {
    template <class T> void operator()(T* p) const { Release(p); }
};
using FirOwner = std::unique_ptr<FirFilter, ReleaseWith<fir_free>>;
using EncoderOwner = std::unique_ptr<ConvEncoder, ReleaseWith<conv_encoder_free>>;
using DecoderOwner = std::unique_ptr<ViterbiDecoder, ReleaseWith<viterbi_free>>;

// n zero-filled values, or null when memory is exhausted.
template <class T> std::unique_ptr<T[]> NewArray(size_t n) { return std::unique_ptr<T[]>(new (std::nothrow) T[n]()); }
// A modem state with its defaults, or null when memory is exhausted.
template <class M> std::unique_ptr<M> NewModem() { return std::unique_ptr<M>(new (std::nothrow) M()); }

}  // namespace mt
