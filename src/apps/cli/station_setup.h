// Applying command-line choices to the headless station the way an operator
// would: every setting that has a menu command or a popup goes through the
// station's command handler (or the popup's apply, or the transceiver setup sheet),
// acting on the active channel. What has no command is set directly: the audio
// frequency (a waterfall tap sets it in the station too) and, before the station
// starts, the sample-rate and TX delay/tail settings (HeadlessOptions).
//
// The handler refuses mode, channel and setup changes while the channel
// transmits; a refusal, which the command line's own flow never meets, comes back
// as false with *error naming what was refused.
#pragma once
#include <optional>
#include <string>

#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "engine/channel.h"

namespace mt {
class HeadlessStation;
}

namespace mt::cli {

// What the command line chose for one channel. Unset values leave the channel as
// it is (a new channel starts with the settings it copied from the active one).
struct ChannelSettings {
    ModeChoice mode;
    int freq_hz = 1500;
    std::optional<bool> afc, reverse, rsid_tx;
    std::optional<bool> squelch_on;
    int squelch_level = -1;  // 0..100; -1 keeps the channel's level
    int sync_speed = -1;     // 0 fast, 1 normal, 2 slow; -1 keeps it
    ReceiverKind receiver = ReceiverKind::Standard;
    CwOptions cw;
};

// Sets up the active channel: frequency, switches, squelch, sync and CW settings,
// then the mode and submode (the modem is built with those settings, as the old
// ones may be read when it is built).
bool SetUpActiveChannel(HeadlessStation& hs, const ChannelSettings& c, std::string* error);
// Channel n becomes the active one (Command::ActivateChannel + n).
bool ActivateChannel(HeadlessStation& hs, int n, std::string* error);
// RSID reception of the active channel: on, continuous or not, range 0 (+-250 Hz),
// 1 (+-500 Hz) or 2 (the whole band).
bool SetRsidReception(HeadlessStation& hs, bool continuous, int range, std::string* error);
// The TX volume in percent, 1..100, through the TX volume popup.
bool SetTxVolume(HeadlessStation& hs, int percent, std::string* error);

// The transceiver as the setup sheet sets it: the type (TrxVox, TrxAts3Bell202,
// TrxAts3Manchester) and, when given, the ATS3 offset (hertz, as typed) and
// preamble and postamble (ms). The sheet validates them as for the operator; a
// value it refuses is named with its option.
struct TrxChoices {
    int type = 0;
    std::optional<std::string> ats3_offset;
    std::optional<int> ats3_preamble, ats3_postamble;
};
bool SetUpTransceiver(HeadlessStation& hs, const TrxChoices& t, std::string* error);

// Whether the channel's modem can transmit / receive (its constructor filled the slots).
inline bool HasModem(const Channel* ch) { return ch->HasModem(); }
// Whether the channel's signal (its Bandwidth around RxFreq) lies inside the
// 0..4000 Hz passband; if not, *error names the mode and the usable range.
bool FitsPassband(const Channel* ch, std::string* error);
// "PSK BPSK31", "MFSK16": the channel's mode as it is now.
std::string ChannelModeName(const Channel* ch);

}  // namespace mt::cli
