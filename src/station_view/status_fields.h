// The status line's fields for the active channel, read from the running station
// and formatted as the window shows them: mode, audio and RF frequencies, the
// receive switches, the RX/TX state, logging and the audio device's losses. The
// window adds its own (translated) captions around these values.
#pragma once
#include <cstdint>
#include <string>

#include "trx/rig_dial.h"

namespace mt {

struct Channel;
struct SndModem;
struct Station;

// A receive switch the mode may not have.
enum class SwitchState { Absent, Off, On };

struct StatusFields {
    bool valid = false;    // false: no active channel (nothing else is filled)
    int channel = 0;       // slot 0..9
    std::string mode;      // "PSK BPSK31", "RTTY HAM 45/170", "CW"
    std::string rx_audio;  // "1500.0" (Hz)
    std::string rf;        // "14.071500" (MHz); empty when the rig's dial is not known
    std::string tx_audio;  // "1500.0" (Hz) under TX Lock; empty otherwise
    SwitchState afc = SwitchState::Absent;
    SwitchState squelch = SwitchState::Absent;
    int squelch_level = 0;  // percent, 0..100
    bool transmitting = false;
    bool logging = false;
    uint32_t overruns = 0, underruns = 0;  // audio lost since start-up (0: not shown)
};

// The fields of the station's active channel. snd and dial may be null (no audio
// engine yet; no rig control).
StatusFields ReadStatusFields(const Station* st, const SndModem* snd, const RigDial* dial);

// Audio frequency in 1/16 Hz as Hz with one decimal ("1500.0", "812.6").
std::string FormatAudioHz(int sixteenths);
// RF frequency in Hz as MHz with six decimals ("14.071500", "0.475000").
std::string FormatRfMhz(int64_t hz);
// An over's elapsed time: "m:ss", or "h:mm:ss" from an hour on; negative counts as 0.
std::string FormatElapsed(int64_t ms);
// Mode and submode as the station names them: the submode ("BPSK31") after the
// mode ("PSK"), or the mode alone where it has no submode.
std::string ModeText(int mode, int submode);

// What a collapsed channel line shows before its text: the submode (or the mode)
// and the receive frequency in whole Hz, e.g. u"BPSK31 1500".
std::u16string ChannelLineLead(const Channel* ch);

}  // namespace mt
