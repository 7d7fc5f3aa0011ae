// The AX25 modem: a mode with a name and a menu entry but no packet modem. The
// modem is inert: it never produces samples or characters.
#pragma once

namespace mt {

struct Channel;

struct Ax25Modem {
    int state = 0;  // cleared when built, at TxStart and at RxReset; nothing else uses it
};

// Always succeeds (unless memory runs out); leaves Bandwidth and Submode as they are.
void Ax25New(Channel* ch);

}  // namespace mt
