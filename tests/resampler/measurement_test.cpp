// Measuring the card's clock error: the ppm formula, the once-a-second progress,
// what is stored, and a whole run through the audio engine with a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/resampler/measure_run.h"
#include "audio/resampler/resampler.h"
#include "audio/snd_fixture.h"
#include "platform/clock.h"

namespace mt::test {
namespace {

TEST(MeasurePpm, BuffersAgainstElapsedTime) {
    struct Case {
        int rate;
        uint32_t ms;
        int buffers, ppm;
    } cases[] = {
        {8000, 180000, 720, 0},                                  // 250 ms per buffer: on time
        {8000, 180000, 721, 1387},                               // one buffer too many: the card runs fast
        {8000, 180000, 719, -1390}, {11025, 180000, 992, -252},  // 992 buffers of 2000 at 11025 take 179955 ms
        {11025, 180000, 993, 756},  {8000, 1000, 0, -3000000},   // no buffer yet counts as one
    };
    for (auto& c : cases) EXPECT_EQ(MeasurePpm(c.rate, c.ms, c.buffers), c.ppm) << c.rate << " " << c.buffers;
}

TEST(MeasureProgress, ShowsOncePerSecondEndsAfterTheDurationAndStores) {
    SampleRateSettings s;
    Measurement m;
    const uint32_t t0 = 0xFFFF0000u;  // the tick wraps during the run
    MeasureStart(&m, MeasureRx, t0);
    std::vector<std::string> shown;
    int ended_at = -1;
    for (uint32_t ms = 0; ms <= 182000; ms += 50) {
        std::string status;
        int was_shown = 0;
        // 721 buffers over the full 180 s, counted as they come.
        const int buffers = static_cast<int>(static_cast<uint64_t>(ms) * 721 / 180000);
        if (MeasureProgress(&m, 8000, t0 + ms, buffers, &status, &was_shown)) {
            ended_at = static_cast<int>(ms);
            break;
        }
        if (was_shown) shown.push_back(status);
    }
    EXPECT_EQ(ended_at, 181000);
    ASSERT_EQ(shown.size(), 181u);  // 180 down to 0 seconds remaining
    EXPECT_EQ(shown.front(), "180 seconds remaining, ppm: 1000000");
    EXPECT_EQ(shown.back(), "0 seconds remaining, ppm: 1387");
    EXPECT_EQ(MeasureFinish(&s, &m, MeasureRx), 1);
    EXPECT_EQ(s.PPM8000RX, 1387);
    EXPECT_EQ(s.PPM8000TX, 0);
}

TEST(MeasureFinish, StoresOnlyACompletePlausibleRunIntoTheSelectedRate) {
    struct Case {
        const char* what;
        int state_at_end, last_shown, ppm;
        bool stored;
    } cases[] = {
        {"ran to the end", MeasureTx, 0, -420, true},
        {"stopped by the operator", MeasureStopRequested, 0, -420, false},
        {"cancelled", MeasureStopAndCancel, 0, -420, false},
        {"loop left early", MeasureTx, 12, -420, false},
        {"no buffers came back", MeasureTx, 0, -719000000, false},
    };
    for (auto& c : cases) {
        SampleRateSettings s;
        s.SampleRate = 11025;
        Measurement m;
        m.MeasureState = c.state_at_end, m.LastShown = c.last_shown, m.MeasuredPpm = c.ppm;
        EXPECT_EQ(MeasureFinish(&s, &m, MeasureTx), c.stored ? 1 : 0) << c.what;
        EXPECT_EQ(s.PPM11025TX, c.stored ? c.ppm : 0) << c.what;
        EXPECT_EQ(s.PPM8000TX, 0) << c.what;
    }
}

class SteppedClock : public Clock {
  public:
    uint32_t now = 5000;
    uint32_t NowMs() override { return now; }
};

// The front end between ticks: each round one input buffer arrives after the card's
// buffer time and the engine handles it; a stop or cancel from the dialog can be
// injected at a given round. Returns the rounds run and the progress lines shown.
struct Drive {
    int rounds = 0;
    std::vector<std::string> status;
};

Drive RunToEnd(SndFixture* f, MeasureRun* run, SteppedClock* clock, double ms_per_buffer, int stop_at = -1,
               int stop_state = 0) {
    Drive d;
    bool changed = false;
    while (MeasureRunTick(run, clock->now, &changed)) {
        if (changed) d.status.push_back(run->status);
        ++d.rounds;
        if (d.rounds == stop_at) f->snd.SampleRate.Measure->MeasureState = stop_state;
        clock->now = 5000 + static_cast<uint32_t>(d.rounds * ms_per_buffer);
        f->dev.CompleteNext(SoundDirection::Input);
        f->Pump();
    }
    return d;
}

TEST(SampleRateMeasure, ReceiveRunThroughTheAudioEngine) {
    struct Case {
        const char* what;
        double ms_per_buffer;
        int stop_at, stop_state;
        int result, ppm;
        bool cancel;
    } cases[] = {
        {"card on time", 250.0, -1, 0, 1, 0, false},
        {"card 1387 ppm fast", 180000.0 / 721, -1, 0, 1, 1387, false},
        {"operator stops", 250.0, 100, MeasureStopRequested, 0, 0, false},
        {"operator cancels the dialog", 250.0, 100, MeasureStopAndCancel, 0, 0, true},
    };
    for (auto& c : cases) {
        SndFixture f;
        SteppedClock clock;
        ASSERT_NE(SampleRateDialogBegin(&f.snd.SampleRate), nullptr);
        MeasureRun run;
        ASSERT_EQ(MeasureRunStart(&run, &f.snd, 0, clock.now), 1) << c.what;
        EXPECT_EQ(f.snd.Measuring, 1) << c.what;
        Drive d = RunToEnd(&f, &run, &clock, c.ms_per_buffer, c.stop_at, c.stop_state);
        EXPECT_FALSE(run.running()) << c.what;
        EXPECT_EQ(run.result, c.result) << c.what;
        EXPECT_EQ(f.snd.SampleRate.PPM8000RX, c.ppm) << c.what;
        EXPECT_EQ(run.cancel_dialog, c.cancel) << c.what;
        EXPECT_EQ(f.snd.Measuring, 0) << c.what;
        EXPECT_FALSE(f.dev.IsOpen(SoundDirection::Input)) << c.what;
        EXPECT_EQ(f.snd.SampleRate.Measure->MeasureState, MeasureIdle) << c.what;
        if (c.stop_at < 0) {
            EXPECT_EQ(d.status.size(), 181u) << c.what;
        } else {
            EXPECT_EQ(d.rounds, c.stop_at) << c.what << ": the run ends at the next tick";
        }
        EXPECT_EQ(MeasureRunTick(&run, clock.now), 0) << c.what;  // an ended run stays ended
        SampleRateDialogEnd(&f.snd.SampleRate, c.cancel);
    }
}

TEST(SampleRateMeasure, WithoutADialogRecordOrDeviceNothingRuns) {
    SndFixture f;
    SteppedClock clock;
    MeasureRun run;
    EXPECT_EQ(MeasureRunStart(&run, &f.snd, 0, clock.now), -1);
    EXPECT_FALSE(run.running());
    ASSERT_NE(SampleRateDialogBegin(&f.snd.SampleRate), nullptr);
    f.dev.SetPresent(false, false);
    EXPECT_EQ(MeasureRunStart(&run, &f.snd, 1, clock.now), -1);
    EXPECT_EQ(f.snd.Measuring, 0);
    EXPECT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(MeasureRunTick(&run, clock.now), 0);
    SampleRateDialogEnd(&f.snd.SampleRate, true);
}

TEST(SampleRateMeasure, AbortClosesTheDirectionWithoutAResult) {
    SndFixture f;
    SteppedClock clock;
    ASSERT_NE(SampleRateDialogBegin(&f.snd.SampleRate), nullptr);
    MeasureRun run;
    ASSERT_EQ(MeasureRunStart(&run, &f.snd, 0, clock.now), 1);
    RunToEnd(&f, &run, &clock, 250.0, 50, MeasureRx);  // nothing changes at round 50
    EXPECT_EQ(run.result, 1);                          // ran to the end
    ASSERT_EQ(MeasureRunStart(&run, &f.snd, 0, clock.now), 1);
    MeasureRunAbort(&run);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(f.snd.Measuring, 0);
    EXPECT_FALSE(f.dev.IsOpen(SoundDirection::Input));
    SampleRateDialogEnd(&f.snd.SampleRate, true);
}

}  // namespace
}  // namespace mt::test
