#include "apps/cli/station_setup.h"

#include <algorithm>

#include "audio/snd_modem.h"
#include "common/commands.h"
#include "common/modes.h"
#include "headless/headless_station.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"

namespace mt::cli {

namespace {

// Commands of the Modem menu and the popups' applies (common/commands.h).
constexpr int kCmdReverse = CommandId(Command::Reverse);
constexpr int kCmdAfc = CommandId(Command::Afc);
constexpr int kApplySquelch = CommandId(Command::SquelchApply);
constexpr int kCmdCwFilterBase = CommandId(Command::CwFilter);              // + filter index 0..5
constexpr int kCmdCwFilterLengthBase = CommandId(Command::CwFilterLength);  // + length index 0..3
constexpr int kCmdCwMaxRxSpeedBase = CommandId(Command::CwMaxRxSpeed);      // + speed index 0..6
constexpr int kApplyCwTxSpeed = CommandId(Command::CwTxSpeedApply);
constexpr int kApplyTxVolume = CommandId(Command::TxVolumeApply);
constexpr int kCmdSyncBase = CommandId(Command::Sync);  // + SyncSpeed 0..2
constexpr int kCmdRsidRx = CommandId(Command::RsidRx);
constexpr int kCmdRsidContinuous = CommandId(Command::RsidContinuous);
constexpr int kCmdRsidTx = CommandId(Command::RsidTx);
constexpr int kCmdRsidRangeBase = CommandId(Command::RsidRange);  // + RsidRange 0..2

int IndexOf(const int* values, int n, int v) {
    for (int i = 0; i < n; ++i)
        if (values[i] == v) return i;
    return -1;
}

bool Refused(const std::string& what, std::string* error) {
    *error = "the station refused " + what;
    return false;
}

// A toggle command: given only when the switch is not already as wanted.
bool SetSwitch(HeadlessStation& hs, int command, bool mt::ChannelSettings::*field, bool on, const char* name,
               std::string* error) {
    Channel* ch = hs.Active();
    if (ch->*field != on) hs.Command(command);
    if (hs.Active()->*field == on) return true;
    return Refused(std::string("to switch ") + name + (on ? " on" : " off"), error);
}

// A command that sets a numbered choice (filter, speed, range): given only when the
// channel's setting differs.
bool SetChoice(HeadlessStation& hs, int base, int Channel::*field, int index, const char* name, std::string* error) {
    if (index < 0) return true;
    if (hs.Active()->*field != index) hs.Command(base + index);
    if (hs.Active()->*field == index) return true;
    return Refused(std::string("the ") + name + " setting " + std::to_string(index), error);
}

bool SetSquelch(HeadlessStation& hs, bool on, int level, std::string* error) {
    Channel* ch = hs.Active();
    if (level < 0) level = ch->SquelchLevel;
    if ((ch->SquelchOn != 0) == on && ch->SquelchLevel == level) return true;
    // What the squelch popup applies when it closes: its check box and its value.
    StationApplySlider(*hs.runtime(), kApplySquelch, level, on);
    if ((ch->SquelchOn != 0) == on && ch->SquelchLevel == level) return true;
    return Refused("squelch " + (on ? "on at " + std::to_string(level) + " %" : std::string("off")), error);
}

bool ApplyCwOptions(HeadlessStation& hs, const CwOptions& cw, std::string* error) {
    if (cw.wpm && hs.Active()->CwTxSpeed != cw.wpm) {
        // The TX speed popup applies its value live.
        StationApplySlider(*hs.runtime(), kApplyCwTxSpeed, cw.wpm, false);
        if (hs.Active()->CwTxSpeed != cw.wpm) return Refused("CW TX speed " + std::to_string(cw.wpm) + " WPM", error);
    }
    return SetChoice(hs, kCmdCwMaxRxSpeedBase, &Channel::CwMaxRxSpeed,
                     IndexOf(kCwMaxRxWpm, kCwMaxRxSpeedOffered, cw.max_rx_wpm), "CW max RX speed", error) &&
           SetChoice(hs, kCmdCwFilterBase, &Channel::CwFilter, IndexOf(kCwFilterHz, 6, cw.filter_hz),
                     "CW filter bandwidth", error) &&
           SetChoice(hs, kCmdCwFilterLengthBase, &Channel::CwFilterLength, IndexOf(kCwFilterTaps, 4, cw.filter_length),
                     "CW filter length", error);
}

// The mode command (SelectMode + mode) and the submode's own command; the default
// submode is asked for by its number, as its menu item would.
bool SelectMode(HeadlessStation& hs, const ModeChoice& m, std::string* error) {
    const int submode = m.submode ? m.submode : DefaultSubmode(m.mode);
    hs.SetMode(hs.Active(), m.mode, submode);
    const Channel* ch = hs.Active();
    if (ch->Mode == m.mode && (submode == 0 || ch->Submode == submode)) return true;
    return Refused("mode " + ModeChoiceName(m.mode, submode), error);
}

}  // namespace

bool SetUpActiveChannel(HeadlessStation& hs, const ChannelSettings& c, std::string* error) {
    Channel* ch = hs.Active();
    if (!ch) return Refused("a channel: there is none", error);
    // The audio frequency has no command: the station sets it from a waterfall tap.
    ch->RxFreq = ch->TxFreq = c.freq_hz * 16;
    if (c.afc && !SetSwitch(hs, kCmdAfc, &Channel::Afc, *c.afc, "AFC", error)) return false;
    if (c.squelch_on && !SetSquelch(hs, *c.squelch_on, c.squelch_level, error)) return false;
    if (c.reverse && !SetSwitch(hs, kCmdReverse, &Channel::Reverse, *c.reverse, "reverse", error)) return false;
    if (!SetChoice(hs, kCmdSyncBase, &Channel::SyncSpeed, c.sync_speed, "sync speed", error)) return false;
    if (c.rsid_tx && !SetSwitch(hs, kCmdRsidTx, &Channel::RsidTx, *c.rsid_tx, "RSID TX", error)) return false;
    if (!ApplyCwOptions(hs, c.cw, error)) return false;
    // The receiver is chosen before the mode, so the modem is built with it.
    if (ch->Receiver != c.receiver)
        hs.Command(c.receiver == ReceiverKind::Enhanced ? kCmdReceiverEnhanced : kCmdReceiverStandard);
    if (ch->Receiver != c.receiver) return Refused("the receiver", error);
    return SelectMode(hs, c.mode, error);
}

bool ActivateChannel(HeadlessStation& hs, int n, std::string* error) {
    if (hs.Active() != hs.ChannelAt(n)) hs.Command(kCmdActivateChannel + n);
    if (hs.ChannelAt(n) && hs.Active() == hs.ChannelAt(n)) return true;
    return Refused("to activate channel " + std::to_string(n), error);
}

bool SetRsidReception(HeadlessStation& hs, bool continuous, int range, std::string* error) {
    return SetSwitch(hs, kCmdRsidRx, &Channel::RsidRx, true, "RSID RX", error) &&
           SetSwitch(hs, kCmdRsidContinuous, &Channel::RsidContinuous, continuous, "RSID RX continuous", error) &&
           SetChoice(hs, kCmdRsidRangeBase, &Channel::RsidRange, range, "RSID range", error);
}

bool SetTxVolume(HeadlessStation& hs, int percent, std::string* error) {
    StationApplySlider(*hs.runtime(), kApplyTxVolume, percent, false);
    if (SndVolumePercent(hs.snd()) == percent) return true;
    return Refused("TX volume " + std::to_string(percent) + " %", error);
}

bool SetUpTransceiver(HeadlessStation& hs, const TrxChoices& t, std::string* error) {
    // The setup sheet ("TRX &Control") edits the live settings; it is not offered
    // while the channel transmits.
    if (StationCommandRefusedWhileTransmitting(kCmdTrxSetup) && ChannelIsTransmitting(hs.Active()))
        return Refused("the transceiver setup during a transmission", error);
    TrxSetupSheet sheet(hs.trx(), hs.snd(), {});  // no serial port is needed here
    sheet.SelectType(t.type);
    if (sheet.type != t.type) return Refused("transceiver type " + std::to_string(t.type), error);
    TrxMessage message;
    // The sheet's own message on one line, after the option and value it refused.
    auto refused = [&](const std::string& option, const std::string& hint = "") {
        std::string text = message.text;
        std::replace(text.begin(), text.end(), '\r', ' ');
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        sheet.Cancel();
        *error = option + ": " + text + hint;
        return false;
    };
    if (t.ats3_offset) sheet.offset = *t.ats3_offset;
    if (!sheet.ValidatePage1(&message)) return refused("--ats3-offset " + sheet.offset, " (200 to 2000 Hz)");
    sheet.ShowPage(2);
    // One value at a time, so that a refusal names its option.
    if (t.ats3_preamble) {
        sheet.preamble = std::to_string(*t.ats3_preamble);
        if (!sheet.ValidatePage2(&message)) return refused("--ats3-preamble " + sheet.preamble);
    }
    if (t.ats3_postamble) {
        sheet.postamble = std::to_string(*t.ats3_postamble);
        if (!sheet.ValidatePage2(&message)) return refused("--ats3-postamble " + sheet.postamble);
    }
    int page = 0;
    if (!sheet.Ok(&message, &page)) return refused("the transceiver setup (page " + std::to_string(page) + ")");
    StationDialogEnded(*hs.runtime(), kCmdTrxSetup);
    return true;
}

std::string ChannelModeName(const Channel* ch) { return ModeChoiceName(ch->Mode, ch->Submode); }

bool FitsPassband(const Channel* ch, std::string* error) {
    constexpr int kTopHz = 4000;
    const int half = (ch->Bandwidth + 31) / 32;  // Bandwidth is in 1/16 Hz
    const int low = std::max(100, half), high = std::min(3900, kTopHz - half);
    const int hz = (ch->RxFreq + 8) / 16;
    if (hz >= low && hz <= high) return true;
    *error = ChannelModeName(ch) + " at " + std::to_string(hz) + " Hz does not fit the 0.." + std::to_string(kTopHz) +
             " Hz passband: its " + std::to_string(ch->Bandwidth / 16) + " Hz need a frequency in " +
             std::to_string(low) + ".." + std::to_string(high) + " Hz";
    return false;
}

}  // namespace mt::cli
