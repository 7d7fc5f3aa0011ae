/*
 * Gives a channel an inert modem: Ax25New passes a fresh state object and the handler table to
 * InstallModem, and the handlers find that state again through ch->Modem.
 */
#include "modems/ax25/ax25.h"

#include "engine/channel.h"
#include "modems/modem_parts.h"

namespace mt {

namespace {

// The cast is unchecked, so ch->Modem must be null or point to an Ax25Modem.
Ax25Modem* State(Channel* ch) { return static_cast<Ax25Modem*>(ch->Modem); }

void Ax25TxStart(Channel* ch) {
    if (Ax25Modem* m = State(ch)) m->state = 0;
}
void Ax25RxReset(Channel* ch) {
    if (Ax25Modem* m = State(ch)) m->state = 0;
}
// Produces no samples and never ends the transmission on its own.
int Ax25TxStep(Channel*) { return 0; }
void Ax25RxBlock(Channel*, const int16_t*, int) {}

// Filled by position: TxStart and RxReset have the same signature, so swapping them would still
// compile.
constexpr ModemOps kAx25Ops = {Ax25TxStart, Ax25RxReset, Ax25TxStep, Ax25RxBlock, DestroyModem<Ax25Modem>};

}  // namespace

void Ax25New(Channel* ch) {
    if (!ch) return;
    std::unique_ptr<Ax25Modem> m = NewModem<Ax25Modem>();
    if (!m) {
        // Without a state object, the slots are cleared and kAx25Ops is not installed.
        ChannelClearSlots(ch);
        return;
    }
    InstallModem(ch, std::move(m), kAx25Ops);
}

}  // namespace mt
