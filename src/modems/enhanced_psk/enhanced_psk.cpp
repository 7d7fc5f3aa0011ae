/*
 * Fills a ModemSet with factory functions that build the enhanced receivers from a channel's link.
 * Each factory takes its parameters from the current settings, allocates without throwing, checks
 * Valid() and resets the receiver before passing ownership to the caller. Null means unsupported
 * settings or failed construction.
 */
#include "modems/enhanced_psk/enhanced_psk.h"

#include <memory>
#include <new>

#include "common/modes.h"
#include "modems/enhanced_psk/coherent_psk_rx.h"
#include "modems/enhanced_psk/noncoherent_mfsk_rx.h"
#include "modems/mfsk/mfsk_modem.h"
#include "modems/modem.h"

namespace mt {
namespace {

// Samples per symbol of the submodes the enhanced receiver takes (BPSK31/63/125
// and QPSK31), 0 for the others: the F submodes keep their standard receiver.
int EnhancedSymbolLength(int submode) {
    // At 8000 samples/s, 256 samples a symbol give 31.25 symbols/s, 128 give 62.5 and 64 give 125.
    switch (submode) {
    case SubBpsk31:
    case SubQpsk31: return 256;
    case SubBpsk63: return 128;
    case SubBpsk125: return 64;
    default: return 0;
    }
}

bool CoversPsk(int submode) { return EnhancedSymbolLength(submode) != 0; }

std::unique_ptr<Receiver> NewEnhancedPsk(const ModemLink& link) {
    const int symbol_len = EnhancedSymbolLength(link.settings->Submode);
    const bool qpsk = link.settings->Submode == SubQpsk31;
    if (symbol_len == 0) return nullptr;
    std::unique_ptr<CoherentPskRx> rx(new (std::nothrow) CoherentPskRx(link, symbol_len, qpsk));
    if (!rx || !rx->Valid()) return nullptr;
    rx->ResetReceiver();
    return rx;
}

std::unique_ptr<Receiver> NewEnhancedMfsk(const ModemLink& link) {
    const MfskSubmode* sub = mfsk_submode(link.settings->Mode);
    if (!sub) return nullptr;
    std::unique_ptr<NoncoherentMfskRx> rx(new (std::nothrow) NoncoherentMfskRx(link, sub));
    if (!rx || !rx->Valid()) return nullptr;
    // The reset sizes the tone and timing buffers that the constructor leaves empty, so it must
    // come before the first block.
    rx->ResetReceiver();
    return rx;
}

}  // namespace

void AddEnhancedPskReceivers(ModemSet* set) {
    set->enhanced[ModePsk] = NewEnhancedPsk;
    set->enhanced_covers[ModePsk] = CoversPsk;
    set->enhanced[ModeMfsk16] = NewEnhancedMfsk;
    set->enhanced[ModeMfsk8] = NewEnhancedMfsk;
}

}  // namespace mt
