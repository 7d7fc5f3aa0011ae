// A family's constructor of either kind, while the families move behind Modem.
#pragma once
#include "engine/channel.h"

namespace mt::test {

// A family's constructor of either kind, while the families move behind Modem.
struct AnyModemConstructor {
    ModemConstructor make = nullptr;
    LegacyModemConstructor legacy = nullptr;
    AnyModemConstructor(ModemConstructor m) : make(m) {}          // NOLINT: converts implicitly
    AnyModemConstructor(LegacyModemConstructor l) : legacy(l) {}  // NOLINT: converts implicitly
    // Builds the modem into ch (whose Mode and Submode say which).
    void Build(Channel* ch) const {
        if (make) {
            ch->modem = make(ch->Link());
            if (ch->modem && ch->modem->Bandwidth() != mt::Modem::kNoBandwidth) ch->Bandwidth = ch->modem->Bandwidth();
        } else if (legacy) {
            legacy(ch);
        }
    }
};

}  // namespace mt::test
