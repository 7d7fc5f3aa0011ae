// What every modem family builds with: owners for the filters, codes and buffers a
// modem holds (each released with the modem, also when its construction stops
// half-way), and the one way a built modem goes behind a channel's five slots.
// Allocation never throws here: a constructor that runs out of memory returns and
// leaves nothing behind.
#pragma once
#include <cstddef>
#include <memory>
#include <new>

#include "dsp/fir.h"
#include "dsp/viterbi.h"
#include "engine/channel.h"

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

// Destroy of every family: frees the modem and all it owns, empties the five slots.
template <class M> void DestroyModem(Channel* ch) {
    delete static_cast<M*>(ch->Modem);
    ch->Modem = nullptr;
    ChannelClearSlots(ch);
}

// The five operations of a family, in slot order.
struct ModemOps {
    TxStartFn TxStart;
    RxResetFn RxReset;
    TxStepFn TxStep;
    RxBlockFn RxBlock;
    DestroyFn Destroy;
};

// Puts a fully built modem behind the channel's slots; the channel owns it from here.
template <class M> void InstallModem(Channel* ch, std::unique_ptr<M> m, const ModemOps& ops) {
    ch->Modem = m.release();
    ch->TxStart = ops.TxStart;
    ch->RxReset = ops.RxReset;
    ch->TxStep = ops.TxStep;
    ch->RxBlock = ops.RxBlock;
    ch->Destroy = ops.Destroy;
}

}  // namespace mt
