// The slider popups as data: what each opening command shows, its range and
// steps, where its initial value comes from, and what its apply command changes.
#include <cstdio>

#include "audio/snd_modem.h"
#include "station/station_runtime.h"

namespace mt {

namespace {

// One row ties a popup's opening command to the command that applies its value. min and max bound
// the value on opening; StationApplySlider repeats such bounds as numbers of its own, so a changed
// range has to be changed in both places.
struct PopupRow {
    Command open_command;
    const char* title;
    const char* format;
    bool has_check;
    int min, max, line_step, page_step;
    bool full_height;
    Command apply_command;
    bool live;
};

// Live popups apply at every change of the value; the others once, at close.
constexpr PopupRow kPopups[] = {
    {Command::SquelchPopup, "Squelch", "%3d%%", true, 0, 100, 1, 10, true, Command::SquelchApply, false},
    {Command::CwTxSpeedPopup, "TX Speed", "%3d WPM", false, 8, 60, 1, 5, false, Command::CwTxSpeedApply, true},
    {Command::TxVolumePopup, "TX Volume", "%3d %%", false, 1, 100, 1, 5, false, Command::TxVolumeApply, true},
    {Command::WaterfallThresholdPopup, "Threshold dB", "%3d db", false, 0, 80, 1, 5, false,
     Command::WaterfallThresholdApply, true},
    {Command::WaterfallRangePopup, "Range dB", "%3d db", false, 0, 80, 1, 5, false, Command::WaterfallRangeApply, true},
    {Command::TxBuffersPopup, "TX Buffers", "%2d", false, 2, 10, 1, 5, false, Command::TxBuffersApply, false},
    {Command::HistoryPopup, "History length", "%2d sec", true, 5, 60, 1, 10, true, Command::HistoryApply, false},
};

// The lower bound is tested first: for 5 to 60, a value of 3 gives 5, 75 gives 60 and 30 stays.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool IsSliderPopupOpen(int command) {
    for (const PopupRow& r : kPopups)
        if (CommandId(r.open_command) == command) return true;
    return false;
}

// StationCommand asks this to leave the focus and the open popup alone: a live popup sends its
// apply command while the user is still moving the slider.
bool IsSliderPopupApply(int command) {
    for (const PopupRow& r : kPopups)
        if (CommandId(r.apply_command) == command) return true;
    return false;
}

// Returns 1 with *out filled, or 0 with *out untouched. The fixed part comes from the table row,
// the value from the active channel, the sound modem or the waterfall hook. It is put together in
// a local copy so that a late refusal leaves nothing half written.
int StationSliderPopup(StationRuntime& rt, int open_command, SliderPopupParams* out) {
    const PopupRow* row = nullptr;
    for (const PopupRow& r : kPopups)
        if (CommandId(r.open_command) == open_command) row = &r;
    if (!row || !out) return 0;
    Channel* ch = rt.station()->ActiveChannel();
    SndModem* snd = rt.snd();
    SliderPopupParams s;
    s.open_command = CommandId(row->open_command);
    s.title = row->title;
    s.value_format = row->format;
    s.has_check = row->has_check;
    s.min = row->min;
    s.max = row->max;
    s.line_step = row->line_step;
    s.page_step = row->page_step;
    s.full_height = row->full_height;
    s.apply_command = CommandId(row->apply_command);
    s.live = row->live;
    switch (open_command) {
    case CommandId(Command::SquelchPopup):
        // Squelch and CW speed belong to a channel, so without an active one there is nothing to
        // show. The sound settings below do not need a channel.
        if (!ch) return 0;
        s.checked = ch->SquelchOn != 0;
        s.value = ch->SquelchLevel;
        break;
    case CommandId(Command::CwTxSpeedPopup):
        if (!ch) return 0;
        s.value = ch->CwTxSpeed;
        break;
    case CommandId(Command::TxVolumePopup): s.value = SndVolumePercent(snd); break;
    case CommandId(Command::WaterfallThresholdPopup):
    case CommandId(Command::WaterfallRangePopup):
        // The waterfall's own values; without a waterfall there is nothing to set.
        if (!rt.hooks().WaterfallPopupValue) return 0;
        // One hook serves both waterfall popups and tells them apart by the opening command.
        s.value = rt.hooks().WaterfallPopupValue(rt, open_command);
        break;
    case CommandId(Command::TxBuffersPopup): s.value = snd->PrefetchBufs; break;
    case CommandId(Command::HistoryPopup):
        s.checked = snd->HistoryEnabled != 0;
        s.value = snd->HistorySeconds;
        break;
    default: return 0;
    }
    // A stored value may lie outside the slider's range: a CW speed of 70 opens at 60. The setting
    // itself is not changed until the apply command comes.
    s.value = Clamp(s.value, s.min, s.max);
    *out = s;
    return 1;
}

// Gives the smaller of the placement's height and max_height, unless the popup asks for full
// height. With a placement of 220 and a max_height of 150, the result is 150, or 220 with
// full_height set.
int SliderPopupHeight(const SliderPopupParams& params, int placement_height) {
    if (params.full_height || placement_height < params.max_height) return placement_height;
    return params.max_height;
}

// Returns 1 when the command was taken and 0 for an unknown command or a missing channel. The
// value is clamped again for the channel, buffer and history settings, whatever range the front
// end used.
int StationApplySlider(StationRuntime& rt, int apply_command, int value, bool checked) {
    Channel* ch = rt.station()->ActiveChannel();
    SndModem* snd = rt.snd();
    Host* host = rt.host();
    switch (apply_command) {
    case CommandId(Command::SquelchApply):
        if (!ch) return 0;
        ch->SquelchOn = checked ? 1 : 0;
        ch->SquelchLevel = Clamp(value, 0, 100);
        // The Modem menu shows the squelch level in its text, so it has to be rebuilt.
        host->RebuildModemMenu();
        return 1;
    case CommandId(Command::CwTxSpeedApply): {
        if (!ch) return 0;
        ch->CwTxSpeed = Clamp(value, 8, 60);
        // A channel in another mode just stores the speed; its running modem is left as it is.
        if (ch->Mode == ModeCw) ch->ReconfigureModem();
        host->RebuildModemMenu();
        return 1;
    }
    case CommandId(Command::TxVolumeApply): SndSetVolumePercent(snd, value); return 1;
    case CommandId(Command::WaterfallThresholdApply):
    case CommandId(Command::WaterfallRangeApply):
        // The waterfall takes its own values through the command hook.
        if (rt.hooks().WaterfallSetPopupValue) rt.hooks().WaterfallSetPopupValue(rt, apply_command, value);
        return 1;
    case CommandId(Command::TxBuffersApply):
        snd->PrefetchBufs = Clamp(value, 2, 10);
        return 1;  // takes effect at the next buffer
    case CommandId(Command::HistoryApply): SndSetHistory(snd, checked ? 1 : 0, Clamp(value, 5, 60)); return 1;
    default: return 0;
    }
}

std::string SliderPopupText(const SliderPopupParams& params, int value) {
    // The formats are the fixed ones of the table above, each with one %d.
    for (const PopupRow& r : kPopups) {
        // The row is found by the opening command, not by params.value_format. For the squelch
        // popup a value of 5 becomes "  5%", padded to three places; a command without a row gives
        // the bare number.
        if (CommandId(r.open_command) != params.open_command) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, r.format, value);
        return buf;
    }
    return std::to_string(value);
}

}  // namespace mt
