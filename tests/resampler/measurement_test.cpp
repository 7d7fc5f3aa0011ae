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
        {8000, 180000, 720, 0},       // 250 ms per buffer: on time
        {8000, 180000, 721, 1387},    // one buffer too many: the card runs fast
        {8000, 180000, 719, -1390},
        {11025, 180000, 992, -252},   // 992 buffers of 2000 at 11025 take 179955 ms
        {11025, 180000, 993, 756},
        {8000, 1000, 0, -3000000},    // no buffer yet counts as one
    };
    for (auto& c : cases) EXPECT_EQ(MeasurePpm(c.rate, c.ms, c.buffers), c.ppm) << c.rate << " " << c.buffers;
}

TEST(MeasureProgress, ShowsOncePerSecondEndsAfterTheDurationAndStores) {
    SampleRateSettings s;
    Measurement m;
    const uint32_t t0 = 0xFFFF0000u;   // the tick wraps during the run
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
    ASSERT_EQ(shown.size(), 181u);   // 180 down to 0 seconds remaining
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

// The dialog's message loop: each message is one input buffer arriving after the
// card's buffer time; a command can be injected at a given message.
class FakeDialog : public MeasureUi {
public:
    FakeDialog(SndFixture* f, SteppedClock* clock, double ms_per_buffer)
        : f_(f), clock_(clock), ms_per_buffer_(ms_per_buffer) {}
    int refreshes = 0, messages = 0;
    int stop_at = -1, stop_state = 0;
    std::vector<std::string> status;

    void Refresh() override { ++refreshes; }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    bool WaitAndDispatch() override {
        ++messages;
        if (messages == stop_at) f_->snd.SampleRate.Measure->MeasureState = stop_state;
        clock_->now = 5000 + static_cast<uint32_t>(messages * ms_per_buffer_);
        f_->dev.CompleteNext(SoundDirection::Input);
        f_->Pump();
        return true;
    }

private:
    SndFixture* f_;
    SteppedClock* clock_;
    double ms_per_buffer_;
};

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
        FakeDialog ui(&f, &clock, c.ms_per_buffer);
        ui.stop_at = c.stop_at, ui.stop_state = c.stop_state;
        bool cancel = false;
        EXPECT_EQ(SampleRateMeasure(&f.snd, &clock, 0, &ui, &cancel), c.result) << c.what;
        EXPECT_EQ(f.snd.SampleRate.PPM8000RX, c.ppm) << c.what;
        EXPECT_EQ(cancel, c.cancel) << c.what;
        EXPECT_EQ(f.snd.Measuring, 0) << c.what;
        EXPECT_FALSE(f.dev.IsOpen(SoundDirection::Input)) << c.what;
        EXPECT_EQ(f.snd.SampleRate.Measure->MeasureState, MeasureIdle) << c.what;
        EXPECT_GE(ui.refreshes, 2) << c.what;
        if (c.stop_at < 0) {
            EXPECT_EQ(ui.status.size(), 181u) << c.what;
        }
        SampleRateDialogEnd(&f.snd.SampleRate, c.cancel);
    }
}

TEST(SampleRateMeasure, WithoutADialogRecordOrDeviceNothingRuns) {
    SndFixture f;
    SteppedClock clock;
    bool cancel = true;
    EXPECT_EQ(SampleRateMeasure(&f.snd, &clock, 0, nullptr, &cancel), -1);
    EXPECT_FALSE(cancel);
    ASSERT_NE(SampleRateDialogBegin(&f.snd.SampleRate), nullptr);
    f.dev.SetPresent(false, false);
    EXPECT_EQ(SampleRateMeasure(&f.snd, &clock, 1, nullptr, &cancel), -1);
    EXPECT_EQ(f.snd.Measuring, 0);
    EXPECT_EQ(f.host.boxes.size(), 1u);
    SampleRateDialogEnd(&f.snd.SampleRate, true);
}

}  // namespace
}  // namespace mt::test
