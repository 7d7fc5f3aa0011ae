// Error boxes of the audio engine: caption "Marrowtone - Error", owner the main window.
#pragma once
#include <cstdio>
#include <string>

#include "audio/snd_modem.h"
#include "platform/host.h"

namespace mt {

inline void SndErrorBox(SndModem* snd, const char* text) {
    if (snd->host) snd->host->ErrorBox(kSndErrorCaption, text);
}

// text holds one "%d" for the platform's error code.
inline void SndErrorBox(SndModem* snd, const char* text, int code) {
    char buf[160];
    std::snprintf(buf, sizeof buf, text, code);
    SndErrorBox(snd, buf);
}

}  // namespace mt
