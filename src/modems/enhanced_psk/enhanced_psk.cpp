#include "modems/enhanced_psk/enhanced_psk.h"

#include <memory>
#include <new>

#include "engine/modes.h"
#include "engine/station.h"
#include "modems/enhanced_psk/coherent_psk_rx.h"
#include "modems/enhanced_psk/noncoherent_mfsk_rx.h"
#include "modems/mfsk/mfsk_modem.h"

namespace mt {
namespace {

// BPSK31/63/125 and QPSK31; the F submodes keep their standard receiver.
std::unique_ptr<BlockReceiver> NewEnhancedPsk(Channel* ch) {
    int symbol_len = 0;
    bool qpsk = false;
    switch (ch->Submode) {
    case SubBpsk31: symbol_len = 256; break;
    case SubBpsk63: symbol_len = 128; break;
    case SubBpsk125: symbol_len = 64; break;
    case SubQpsk31:
        symbol_len = 256;
        qpsk = true;
        break;
    default: return nullptr;
    }
    std::unique_ptr<CoherentPskRx> rx(new (std::nothrow) CoherentPskRx(symbol_len, qpsk));
    if (!rx || !rx->Valid()) return nullptr;
    return rx;
}

std::unique_ptr<BlockReceiver> NewEnhancedMfsk(Channel* ch) {
    const MfskSubmode* sub = mfsk_submode(ch->Mode);
    if (!sub) return nullptr;
    std::unique_ptr<NoncoherentMfskRx> rx(new (std::nothrow) NoncoherentMfskRx(sub));
    if (!rx || !rx->Valid()) return nullptr;
    return rx;
}

}  // namespace

void AddEnhancedPskReceivers(ModemSet* set) {
    set->enhanced[ModePsk] = NewEnhancedPsk;
    set->enhanced[ModeMfsk16] = NewEnhancedMfsk;
    set->enhanced[ModeMfsk8] = NewEnhancedMfsk;
}

}  // namespace mt
