// A bare channel with a PSK modem, for tests that drive the modem
// directly (no sound devices, no transmit driver).
#pragma once
#include "engine/channel.h"
#include "modems/psk/psk.h"
#include "modems/psk/psk_modem.h"
#include "testkit/bare_channel.h"

namespace mt::test {

struct PskTestChannel : BareChannel {
    explicit PskTestChannel(int submode) : BareChannel(ModePsk, PskNew, submode) {}
    PskModem* modem() { return Modem<PskModem>(); }
};

}  // namespace mt::test
