// Do-nothing definitions so that everything links while the audio engine is built.
// Each is replaced by its real implementation; this file goes when it is empty.
#include "audio/snd_modem.h"

namespace mt {

void SndInit(SndModem*, Host*, Station*, int, Waterfall*, SoundDevice*, SettingsStore*) {}
void SndRelease(SndModem*) {}
void SndLoadSettings(SndModem*) {}
void SndSaveSettings(SndModem*) {}
int SndOpenInput(SndModem*) { return 0; }
int SndCloseInput(SndModem*, int) { return 0; }
int SndOpenOutput(SndModem*, int) { return 0; }
int SndCloseOutput(SndModem*) { return 0; }
void SndInputBlock(SndModem*) {}
void SndOutputDone(SndModem*) {}
void SndInputClosed(SndModem*) {}
void SndOutputClosed(SndModem*) {}
void SndArmRepeatTimer(SndModem*, int, int) {}
void SndCancelRepeatTimer(SndModem*) {}
void SndHandleEvent(SndModem*, const SoundEvent&) {}
int SndPumpEvents(SndModem*) { return 0; }
void SndOutputSamples(SndModem*, int16_t*, int) {}
void SndQueueBytes(SndModem*, const void*, int) {}
void SndFlushOutput(SndModem*) {}
bool SndOutputHasRoom(const SndModem* snd) { return snd->OutputQueued < snd->PrefetchBufs; }
int SndVolumePercent(const SndModem*) { return 0; }
void SndSetVolumePercent(SndModem*, int) {}

}  // namespace mt
