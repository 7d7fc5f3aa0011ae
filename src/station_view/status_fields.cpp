/*
 * Formats one channel's state as plain text and flags for display, changing nothing in the
 * station. A snapshot is gathered from the active channel, the audio engine and the rig's dial,
 * and a source that is absent leaves its fields at their defaults. Frequencies stay in integers
 * throughout, with one shared helper placing the decimal point, so no floating-point rounding
 * enters the text.
 */
#include "station_view/status_fields.h"

#include <cstdio>

#include "aids/channel_log.h"
#include "audio/snd_modem.h"
#include "common/mode_features.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

namespace {

// The submode a channel runs: its own, or the mode's default (0 = none).
int EffectiveSubmode(int mode, int submode) { return submode ? submode : DefaultSubmode(mode); }

// value / 10^digits written with that many decimals.
std::string Decimal(int64_t value, int digits) {
    int64_t scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    // The sign is written separately because the whole part can be zero: -5 with one digit gives
    // "-0.5". The remainder is zero-padded, so 14050000 with six digits gives "14.050000".
    const int64_t a = value < 0 ? -value : value;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", value < 0 ? "-" : "", static_cast<long long>(a / scale), digits,
                  static_cast<long long>(a % scale));
    return buf;
}

}  // namespace

std::string FormatAudioHz(int sixteenths) {
    // Tenths of a hertz, rounded half away from zero.
    const int64_t v = int64_t(sixteenths) * 10;
    // Adding 8, half of 16, rounds to the nearest tenth: 4 sixteenths (0.25 Hz) become 48 / 16 =
    // 3, "0.3". Division truncates toward zero, so negatives are rounded by magnitude and then
    // negated.
    return Decimal(v >= 0 ? (v + 8) / 16 : -((-v + 8) / 16), 1);
}

std::string FormatRfMhz(int64_t hz) { return Decimal(hz, 6); }

std::string FormatElapsed(int64_t ms) {
    // Part seconds are dropped: 3725900 ms counts as 3725 s and reads "1:02:05".
    const int64_t s = ms > 0 ? ms / 1000 : 0;
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return buf;
}

std::string ModeText(int mode, int submode) {
    const char* m = ModeName(mode);
    std::string out = m ? m : "?";
    const char* sub = SubmodeName(EffectiveSubmode(mode, submode));
    // A submode named like its mode is not written twice.
    if (sub && out != sub) {
        out += ' ';
        out += sub;
    }
    return out;
}

StatusFields ReadStatusFields(const Station* st, const SndModem* snd, const RigDial* dial) {
    StatusFields f;
    const Channel* ch = st ? st->ActiveChannel() : nullptr;
    if (!ch) return f;
    f.valid = true;
    f.channel = ch->Index;
    f.mode = ModeText(ch->Mode, ch->Submode);
    f.rx_audio = FormatAudioHz(ch->RxFreq);
    if (dial && dial->known) f.rf = FormatRfMhz(RigRfHz(*dial, ch->RxFreq));
    if (ch->TxLock) f.tx_audio = FormatAudioHz(ch->TxFreq);
    // A mode without the feature leaves the field Absent, whatever the channel's own flag says.
    if (ModeHasAfc(ch->Mode)) f.afc = ch->Afc ? SwitchState::On : SwitchState::Off;
    if (ModeHasSquelch(ch->Mode)) f.squelch = ch->SquelchOn ? SwitchState::On : SwitchState::Off;
    f.squelch_level = ch->SquelchLevel < 0 ? 0 : ch->SquelchLevel > 100 ? 100 : ch->SquelchLevel;
    f.transmitting = ChannelIsTransmitting(ch);
    f.logging = LogIsOpen(&ch->Log);
    if (snd) {
        f.overruns = snd->InputOverruns;
        f.underruns = snd->OutputUnderruns;
    }
    return f;
}

std::u16string ChannelLineLead(const Channel* ch) {
    if (!ch) return {};
    const char* sub = SubmodeName(EffectiveSubmode(ch->Mode, ch->Submode));
    const char* mode = ModeName(ch->Mode);
    std::string s = sub ? sub : mode ? mode : "?";
    char hz[24];
    // Rounds to whole hertz: 24007 gives 1500, 24008 (1500.5 Hz) gives 1501.
    std::snprintf(hz, sizeof hz, " %d", (ch->RxFreq + 8) / 16);
    s += hz;
    return std::u16string(s.begin(), s.end());  // names and digits are ASCII
}

}  // namespace mt
