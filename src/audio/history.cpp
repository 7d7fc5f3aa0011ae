// Until the sound history is built: nothing is recorded and replay does nothing.
#include "audio/snd_modem.h"

namespace mt {

void SndSetHistory(SndModem* snd, int enabled, int seconds) {
    snd->HistoryEnabled = enabled;
    snd->HistorySeconds = seconds;
}
void SndHistoryRecord(SndModem*, const int16_t*, int) {}
void SndReplay(SndModem*) {}

}  // namespace mt
