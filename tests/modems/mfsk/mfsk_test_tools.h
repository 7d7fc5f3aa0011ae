// A test text for the MFSK tests; the shared tools come from tests/support.
#pragma once
#include <string>

#include "audio/snd_modem.h"
#include "platform/backends/memory_sound.h"
#include "support/station_fixture.h"
#include "testkit/signal_tools.h"

namespace mt::test {

// A plain-language test text of the kind operators send.
inline std::u16string QsoText() {
    const std::string s =
        "Good evening and thanks for the call. Name here is Alex, QTH is a small town near the coast, "
        "locator IO80. Rig is a 100 watt transceiver into a dipole at 12 metres. The weather is cold "
        "and wet, 4 degrees. How copy? Over to you. 73 and hope to meet again on 20 or 40 metres!";
    return std::u16string(s.begin(), s.end());
}

}  // namespace mt::test
