// The audio engine's stored settings: validation on load, save, release.
#include <gtest/gtest.h>

#include "audio/snd_fixture.h"
#include "platform/backends/memory_settings.h"

namespace mt::test {
namespace {

// Checks how the engine's settings travel between a settings store and its fields. The fixture
// loads them from the store it is given when it is built and writes them back when it is
// destroyed, so a store must be filled before the fixture exists and read after it has gone. A
// value out of range is replaced by the default rather than moved to the nearest limit: a stored
// VolumeTX of 99 loads as 32768, not 100.
TEST(SndSettings, LoadValidatesEachValue) {
    struct Case {
        const char* name;
        uint32_t stored;
        // A pointer to member lets one loop check different fields. HistoryEnabled is kept as
        // stored, so 7 stays 7 and is not reduced to 1.
        int SndModem::*field;
        int loaded;
    } cases[] = {
        {"VolumeTX", 99, &SndModem::VolumeTX, 32768},          {"VolumeTX", 100, &SndModem::VolumeTX, 100},
        {"VolumeTX", 65536, &SndModem::VolumeTX, 65536},       {"VolumeTX", 65537, &SndModem::VolumeTX, 32768},
        {"VolumeTX", 0xFFFFFFFFu, &SndModem::VolumeTX, 32768}, {"PrefetchBufs", 11, &SndModem::PrefetchBufs, 2},
        {"PrefetchBufs", 1, &SndModem::PrefetchBufs, 2},       {"PrefetchBufs", 10, &SndModem::PrefetchBufs, 10},
        {"HistorySeconds", 4, &SndModem::HistorySeconds, 20},  {"HistorySeconds", 61, &SndModem::HistorySeconds, 20},
        {"HistorySeconds", 5, &SndModem::HistorySeconds, 5},   {"HistoryEnabled", 0, &SndModem::HistoryEnabled, 0},
        {"HistoryEnabled", 7, &SndModem::HistoryEnabled, 7},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.SetDword("SndModem", c.name, c.stored);
        SndFixture f(&store);
        EXPECT_EQ(f.snd.*c.field, c.loaded) << c.name << " stored " << c.stored;
    }
}

TEST(SndSettings, MissingKeyOrValuesGiveDefaults) {
    MemorySettingsStore store;
    store.SetString("SndModem", "VolumeTX", "loud");  // the wrong type reads as missing
    // Covers no store at all and a store without a usable value. The casts give both list entries
    // the same type, which the loop needs.
    for (SettingsStore* s : {static_cast<SettingsStore*>(nullptr), static_cast<SettingsStore*>(&store)}) {
        SndFixture f(s);
        EXPECT_EQ(f.snd.VolumeTX, 32768);
        EXPECT_EQ(f.snd.PrefetchBufs, 2);
        EXPECT_EQ(f.snd.HistoryEnabled, 1);
        EXPECT_EQ(f.snd.HistorySeconds, 20);
        EXPECT_EQ(f.snd.InputBufferCount, 8);
        EXPECT_EQ(f.snd.OutputBufferCount, 16);
        EXPECT_EQ(f.snd.BufferBytes, 4000);
        ASSERT_NE(f.snd.Scratch.get(), nullptr);
        f.snd.Scratch[kScratchSamples - 1] = 1;  // the whole scratch buffer is there
    }
}

TEST(SndSettings, ReleaseSavesTheFourValues) {
    MemorySettingsStore store;
    {
        // The inner block ends the fixture's life before the store is read below; the input is
        // left open so that the release has a device to close as well.
        SndFixture f(&store);
        f.snd.VolumeTX = 12345;
        f.snd.PrefetchBufs = 4;
        f.snd.HistoryEnabled = 0;
        f.snd.HistorySeconds = 33;
        ASSERT_EQ(SndOpenInput(&f.snd), 1);
    }
    EXPECT_EQ(store.GetDword("SndModem", "VolumeTX"), 12345u);
    EXPECT_EQ(store.GetDword("SndModem", "PrefetchBufs"), 4u);
    EXPECT_EQ(store.GetDword("SndModem", "HistoryEnabled"), 0u);
    EXPECT_EQ(store.GetDword("SndModem", "HistorySeconds"), 33u);
    EXPECT_GE(store.SaveCount(), 1);
    // 12345 and 4 both lie within the accepted ranges, so they survive the check on loading.
    SndFixture again(&store);
    EXPECT_EQ(again.snd.VolumeTX, 12345);
    EXPECT_EQ(again.snd.PrefetchBufs, 4);
}

TEST(SndSettings, ReleaseClosesOpenDevices) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    // Called with the input still open, so the release has to close the device itself.
    SndRelease(&f.snd);
    EXPECT_FALSE(f.dev.IsOpen(SoundDirection::Input));
    EXPECT_EQ(f.snd.Scratch.get(), nullptr);
    SndInit(&f.snd, &f.host, &f.st, 10, nullptr, &f.dev, nullptr);  // the fixture releases it again
}

}  // namespace
}  // namespace mt::test
