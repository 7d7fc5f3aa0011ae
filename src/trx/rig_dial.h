// What the transceiver's control reports of its dial, for the operating aids
// (the QSO record's frequency and band) and the station's display.
#pragma once
#include <cstdint>
#include <string>

namespace mt {

enum class Sideband { Upper, Lower };

struct RigDial {
    bool known = false;                   // false: no rig connected, or it has not answered yet
    int64_t dial_hz = 0;                  // the dial (suppressed-carrier) frequency in Hz
    Sideband sideband = Sideband::Upper;  // how audio maps onto RF: USB adds, LSB subtracts
    std::string mode;                     // the rig's own mode name ("USB", "PKTUSB", ...)
};

// The RF frequency in Hz of an audio frequency given in 1/16 Hz.
inline int64_t RigRfHz(const RigDial& d, int audio_sixteenths) {
    const int64_t audio_hz = (int64_t(audio_sixteenths) + 8) / 16;
    return d.sideband == Sideband::Lower ? d.dial_hz - audio_hz : d.dial_hz + audio_hz;
}

}  // namespace mt
