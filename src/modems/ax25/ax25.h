// The AX25 modem: a mode with a name and a menu entry but no packet modem. The
// modem is inert: it never produces samples or characters.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/modem.h"

namespace mt {

class Ax25Modem final : public Modem {
  public:
    void ReceiveBlock(const int16_t*, int) override {}
    void ResetReceiver() override { state = 0; }
    void StartTransmit() override { state = 0; }
    // Produces no samples and never ends the transmission on its own.
    int TransmitStep() override { return 0; }

    int state = 0;  // cleared when built, at StartTransmit and at ResetReceiver; nothing else uses it
};

// Always succeeds (unless memory runs out); names no bandwidth and leaves the
// settings (the submode among them) as they are.
std::unique_ptr<Modem> Ax25New(const ModemLink& link);

}  // namespace mt
