// Zoom and speed steps, the palette and the stored settings.
#include "waterfall/waterfall_tables.h"

#include "platform/settings_store.h"

namespace mt {

const WaterfallZoom kWaterfallZooms[kWaterfallZoomCount] = {
    {1024, 500, 100, 8389, 512000, "&Normal"},
    {2048, 200, 20, 16777, 256000, "x&2"},
    {4096, 100, 20, 33554, 128000, "x&4"},
    {8192, 50, 10, 67109, 64000, nullptr},
};

// At 8000 samples/s a hop of 1024 gives about 7.8 lines a second, and 341 is a third of it,
// rounded down. Row order is the stored Speed.
const WaterfallSpeed kWaterfallSpeeds[kWaterfallSpeedCount] = {
    {2048, "&Half"},
    {1024, "&Normal"},
    {512, "x&2"},
    {341, "x&3"},
};

namespace {

constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

// The first ramp has 32 entries and the other five 31 each, which makes 187. A falling ramp runs
// from 248 down to 8; the zero arrives with the first entry of the next ramp.
constexpr WaterfallPalette MakePalette() {
    WaterfallPalette p{};
    int i = 0;
    for (int s = 0; s <= 31; ++s) p.v[i++] = Rgb(0, 0, 8 * s);           // black -> blue
    for (int s = 1; s <= 31; ++s) p.v[i++] = Rgb(0, 8 * s, 248);         // blue -> cyan
    for (int s = 1; s <= 31; ++s) p.v[i++] = Rgb(0, 248, 8 * (32 - s));  // cyan -> green
    for (int s = 1; s <= 31; ++s) p.v[i++] = Rgb(8 * s, 248, 0);         // green -> yellow
    for (int s = 1; s <= 31; ++s) p.v[i++] = Rgb(248, 8 * (32 - s), 0);  // yellow -> red
    for (int s = 1; s <= 31; ++s) p.v[i++] = Rgb(248, 0, 8 * s);         // red -> magenta
    return p;
}
// Fails the build when the ramps no longer end exactly on the last entry, for instance after a
// changed step count.
static_assert(MakePalette().v[kWaterfallPaletteSize - 1] == Rgb(248, 0, 248));

constexpr const char* kGroup = "Waterfall";

// Leaves the field untouched unless the value exists and fits, so the caller's default survives. A
// stored 0xFFFFFFFF turns into -1 and is refused by a lower bound of 0.
void LoadRanged(const SettingsStore* store, const char* name, int lo, int hi, int* field) {
    auto v = store->GetDword(kGroup, name);
    if (!v) return;
    const int x = static_cast<int>(*v);  // a REG_DWORD, read as the field holds it
    if (x >= lo && x <= hi) *field = x;
}

}  // namespace

constinit const WaterfallPalette kWaterfallPalette = MakePalette();

WaterfallSettings WaterfallLoadSettings(const SettingsStore* store) {
    WaterfallSettings s;
    // Without a store or its group the member initialisers of WaterfallSettings are the result.
    if (!store || !store->HasGroup(kGroup)) return s;
    LoadRanged(store, "Magnification", 0, kWaterfallZoomCount - 1, &s.Magnification);
    LoadRanged(store, "Speed", 0, kWaterfallSpeedCount - 1, &s.Speed);
    LoadRanged(store, "Threshold", 0, 80, &s.Threshold);
    LoadRanged(store, "Range", 0, 80, &s.Range);
    LoadRanged(store, "AVC", 0, 1, &s.AVC);
    LoadRanged(store, "Snap", 0, 1, &s.Snap);
    return s;
}

// Values go out unchecked; the ranges are enforced on loading.
void WaterfallSaveSettings(const WaterfallSettings& s, SettingsStore* store) {
    if (!store) return;
    store->SetDword(kGroup, "Magnification", uint32_t(s.Magnification));
    store->SetDword(kGroup, "Speed", uint32_t(s.Speed));
    store->SetDword(kGroup, "Threshold", uint32_t(s.Threshold));
    store->SetDword(kGroup, "Range", uint32_t(s.Range));
    store->SetDword(kGroup, "AVC", uint32_t(s.AVC));
    store->SetDword(kGroup, "Snap", uint32_t(s.Snap));
    store->Save();
}

}  // namespace mt
