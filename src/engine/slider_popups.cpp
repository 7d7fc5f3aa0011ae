// The slider popups as data: what each opening command shows, its range and
// steps, where its initial value comes from, and what its apply command changes.
#include <cstdio>

#include "audio/snd_modem.h"
#include "engine/station_runtime.h"

namespace mt {

namespace {

// Ties the command that opens a popup to the one that applies its value. A new row also needs a
// case in StationSliderPopup and in StationApplySlider, since both answer 0 for a command they do
// not list.
struct PopupRow {
    int open_command;
    const char* title;
    const char* format;
    bool has_check;
    int min, max, line_step, page_step;
    bool full_height;
    int apply_command;
    bool live;
};

// Live popups apply at every change of the value; the others once, at close.
constexpr PopupRow kPopups[] = {
    {17053, "Squelch", "%3d%%", true, 0, 100, 1, 10, true, 17054, false},
    {17077, "TX Speed", "%3d WPM", false, 8, 60, 1, 5, false, 17078, true},
    {17133, "TX Volume", "%3d %%", false, 1, 100, 1, 5, false, 17134, true},
    {17135, "Threshold dB", "%3d db", false, 0, 80, 1, 5, false, 17136, true},
    {17137, "Range dB", "%3d db", false, 0, 80, 1, 5, false, 17138, true},
    {17139, "TX Buffers", "%2d", false, 2, 10, 1, 5, false, 17140, false},
    {33042, "History length", "%2d sec", true, 5, 60, 1, 10, true, 33043, false},
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool IsSliderPopupOpen(int command) {
    for (const PopupRow& r : kPopups)
        if (r.open_command == command) return true;
    return false;
}

bool IsSliderPopupApply(int command) {
    for (const PopupRow& r : kPopups)
        if (r.apply_command == command) return true;
    return false;
}

// Copies the fixed part from the table row, then reads the current value from the active channel,
// the audio engine or the waterfall hook. The result is built in a local, so *out stays untouched
// whenever 0 is returned.
int StationSliderPopup(StationRuntime& rt, int open_command, SliderPopupParams* out) {
    const PopupRow* row = nullptr;
    for (const PopupRow& r : kPopups)
        if (r.open_command == open_command) row = &r;
    if (!row || !out) return 0;
    Channel* ch = rt.station()->ActiveChannel();
    SndModem* snd = rt.snd();
    SliderPopupParams s;
    s.open_command = row->open_command;
    s.title = row->title;
    s.value_format = row->format;
    s.has_check = row->has_check;
    s.min = row->min;
    s.max = row->max;
    s.line_step = row->line_step;
    s.page_step = row->page_step;
    s.full_height = row->full_height;
    s.apply_command = row->apply_command;
    s.live = row->live;
    switch (open_command) {
    case 17053:
        if (!ch) return 0;
        s.checked = ch->SquelchOn != 0;
        s.value = ch->SquelchLevel;
        break;
    case 17077:
        if (!ch) return 0;
        s.value = ch->CwTxSpeed;
        break;
    case 17133: s.value = SndVolumePercent(snd); break;
    case 17135:
    case 17137:
        // The waterfall's own values; without a waterfall there is nothing to set.
        if (!rt.hooks().WaterfallPopupValue) return 0;
        s.value = rt.hooks().WaterfallPopupValue(rt, open_command);
        break;
    case 17139: s.value = snd->PrefetchBufs; break;
    case 33042:
        s.checked = snd->HistoryEnabled != 0;
        s.value = snd->HistorySeconds;
        break;
    default: return 0;
    }
    // A stored setting may lie outside the slider's range: a CwTxSpeed of 5 is shown as 8. The
    // setting itself stays as it is until the apply command arrives.
    s.value = Clamp(s.value, s.min, s.max);
    *out = s;
    return 1;
}

// Unless the popup takes the full height, this is the smaller of the two heights: with a
// max_height of 200, a placement of 300 gives 200 and one of 150 gives 150.
int SliderPopupHeight(const SliderPopupParams& params, int placement_height) {
    if (params.full_height || placement_height < params.max_height) return placement_height;
    return params.max_height;
}

// A result of 1 means the command was recognised and handled, even where a missing waterfall hook
// left nothing to change. The limits in the Clamp calls repeat those of kPopups, so change both
// together. Only squelch and history use checked.
int StationApplySlider(StationRuntime& rt, int apply_command, int value, bool checked) {
    Channel* ch = rt.station()->ActiveChannel();
    SndModem* snd = rt.snd();
    Host* host = rt.host();
    switch (apply_command) {
    case 17054:
        if (!ch) return 0;
        ch->SquelchOn = checked ? 1 : 0;
        ch->SquelchLevel = Clamp(value, 0, 100);
        host->RebuildModemMenu();
        return 1;
    case 17078: {
        if (!ch) return 0;
        ch->CwTxSpeed = Clamp(value, 8, 60);
        const ModemSet* ms = rt.station()->Modems;
        // The speed is stored first because the callback receives nothing but the channel. In
        // other modes only the stored value changes.
        if (ch->Mode == ModeCw && ms && ms->CwApplyTxSpeed) ms->CwApplyTxSpeed(ch);
        host->RebuildModemMenu();
        return 1;
    }
    case 17134: SndSetVolumePercent(snd, value); return 1;
    case 17136:
    case 17138:
        // The waterfall takes its own values through the command hook.
        if (rt.hooks().WaterfallSetPopupValue) rt.hooks().WaterfallSetPopupValue(rt, apply_command, value);
        return 1;
    case 17140: snd->PrefetchBufs = Clamp(value, 2, 10); return 1;  // takes effect at the next buffer
    case 33043: SndSetHistory(snd, checked ? 1 : 0, Clamp(value, 5, 60)); return 1;
    default: return 0;
    }
}

// Looks the format up again by open_command rather than using params.value_format, so only the
// table's own strings reach snprintf. For 17077 a value of 25 gives " 25 WPM", padded to three
// places.
std::string SliderPopupText(const SliderPopupParams& params, int value) {
    // The formats are the fixed ones of the table above, each with one %d.
    for (const PopupRow& r : kPopups) {
        if (r.open_command != params.open_command) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, r.format, value);
        return buf;
    }
    // A command without a row still gets readable text, the bare number.
    return std::to_string(value);
}

}  // namespace mt
