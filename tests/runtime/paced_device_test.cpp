// The runtime on a sound device that paces itself, driven by the loop of a front
// end without an event loop of its own (WaitAndPump: it sleeps until the device
// wakes it): the sample-rate measurement reads the card's own clock, and the
// device wakes the engine for each buffer rather than the loop polling.
#include <gtest/gtest.h>

#include "audio/resampler/measure_run.h"
#include "audio/snd_modem.h"
#include "headless/headless_station.h"
#include "platform/backends/eventfd_wake.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/paced_sound.h"
#include "platform/memory/recording_host.h"
#include "platform/steady_clock.h"
#include "station/station_runtime.h"

namespace mt::test {
namespace {

struct PacedRuntime {
    explicit PacedRuntime(int ppm) : device(ppm) {
        StationPlatform p;
        p.sound = &device;
        p.settings = &settings;
        p.host = &host;
        p.clock = &clock;
        p.modems = &HeadlessModems();
        rt = std::make_unique<StationRuntime>(p);
        rt->snd()->Events.SetWake(&wake);
        rt->Start();
    }
    PacedSoundDevice device;
    MemorySettingsStore settings;
    RecordingHost host;
    SteadyClock clock;
    EventFdWake wake;
    std::unique_ptr<StationRuntime> rt;
};

// A card 100 ppm fast measures as 100 ppm (within 20), in either direction. The
// run is shorter than the operator's three minutes; the result is as close.
void MeasureFastCard(int tx) {
    PacedRuntime r(100);
    SndModem* snd = r.rt->snd();
    ASSERT_NE(SampleRateDialogBegin(&snd->SampleRate), nullptr);
    SndCloseInput(snd, 1);  // as the dialog's command does
    MeasureRun run;
    ASSERT_EQ(MeasureRunStart(&run, snd, tx, r.clock.NowMs()), 1);
    snd->SampleRate.Measure->Duration = 100;
    int wakes = 0;
    while (MeasureRunTick(&run, r.clock.NowMs())) {
        r.rt->WaitAndPump(1000);
        ++wakes;
    }
    EXPECT_EQ(run.result, 1);
    const int ppm = tx ? snd->SampleRate.PPM8000TX : snd->SampleRate.PPM8000RX;
    EXPECT_NEAR(ppm, 100, 20);
    // Woken about once per buffer of 250 ms, not spinning.
    EXPECT_LT(wakes, 100 * 4 * 3);
    EXPECT_TRUE(r.host.boxes.empty());
    SampleRateDialogEnd(&snd->SampleRate, false);
}

TEST(PacedMeasurement, ReceiveReadsTheCardsOwnClock) { MeasureFastCard(0); }
TEST(PacedMeasurement, TransmitReadsTheCardsOwnClock) { MeasureFastCard(1); }

}  // namespace
}  // namespace mt::test
