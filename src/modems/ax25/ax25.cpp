#include "modems/ax25/ax25.h"

#include <new>

#include "engine/channel.h"

namespace mt {

namespace {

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
void Ax25Destroy(Channel* ch) {
    delete State(ch);
    ch->Modem = nullptr;
    ChannelClearSlots(ch);
}

}  // namespace

void Ax25New(Channel* ch) {
    if (!ch) return;
    Ax25Modem* m = new (std::nothrow) Ax25Modem();
    if (!m) {
        ChannelClearSlots(ch);
        return;
    }
    ch->Modem = m;
    ch->TxStart = Ax25TxStart;
    ch->RxReset = Ax25RxReset;
    ch->TxStep = Ax25TxStep;
    ch->RxBlock = Ax25RxBlock;
    ch->Destroy = Ax25Destroy;
}

}  // namespace mt
