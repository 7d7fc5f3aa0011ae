// Sound output: the buffer ring, the end of a transmission and the repeat timer.
#include <gtest/gtest.h>

#include <vector>

#include "audio/snd_fixture.h"

namespace mt::test {
namespace {

// Checks when the engine lets go of the output and goes back to the input. A typical test opens
// the output, sets the channel's state by hand in place of a running modem, queues whole buffers
// and finishes them one at a time, with a pump after each so that the engine sees the completion.
// A normal transmission ends once the queue is empty and the channel is finished with a stop
// requested; a one-shot burst ends once its flushed buffers have played.
constexpr auto In = SoundDirection::Input;
constexpr auto Out = SoundDirection::Output;
using Op = ScriptedSoundDevice::Op;

// Each call hands over 2000 samples, exactly one 4000-byte buffer, so n calls queue n full buffers
// as long as the current one starts empty.
void QueueBuffers(SndFixture& f, int n) {
    std::vector<int16_t> s(2000, 100);
    for (int i = 0; i < n; ++i) SndOutputSamples(&f.snd, s.data(), 2000);
}

TEST(OutputCycle, TransmissionEndsOnlyWhenTheLastBufferPlayedWithStopSet) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    f.Pump();
    ASSERT_EQ(f.host.menus.back(), MenuSet::Transmit);
    f.ch.State = TxState::Finished;
    QueueBuffers(f, 2);
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_TRUE(f.snd.OutputDevice) << "one buffer still queued";
    f.ch.StopRequested = 1;
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_TRUE(f.snd.InputDevice);
    EXPECT_TRUE(f.host.timer_starts.empty());
}

TEST(OutputCycle, StopRequestAloneDoesNotEndWhileBuffersPlay) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    f.ch.State = TxState::Finished;
    f.ch.StopRequested = 1;
    // The finished state and the stop request are both set before anything plays, so the two
    // buffers left are what keeps the output open.
    QueueBuffers(f, 3);
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_TRUE(f.snd.OutputDevice);
    EXPECT_EQ(f.snd.OutputQueued, 2);
}

TEST(OutputCycle, ArmedRepeatMacroStartsTheTimerAfterTheEnd) {
    // The timer needs both a delay above 0 and a macro other than -1; the return to the input does
    // not depend on either.
    struct Case {
        int delay, macro;
        bool starts;
    } cases[] = {{3000, 4, true}, {0, 4, false}, {3000, -1, false}};
    for (const Case& c : cases) {
        SndFixture f;
        SndArmRepeatTimer(&f.snd, c.delay, c.macro);
        ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
        f.ch.State = TxState::Finished;
        f.ch.StopRequested = 1;
        QueueBuffers(f, 1);
        f.dev.CompleteNext(Out);
        f.Pump();
        EXPECT_TRUE(f.snd.InputDevice);
        EXPECT_EQ(f.host.timer_starts, c.starts ? std::vector<int>{c.delay} : std::vector<int>{});
    }
}

TEST(OutputCycle, CancelClearsTheRepeatAndKillsTheTimer) {
    SndFixture f;
    SndArmRepeatTimer(&f.snd, 5000, 2);
    EXPECT_EQ(f.snd.RepeatArmed, 1);
    SndCancelRepeatTimer(&f.snd);
    EXPECT_EQ(f.snd.RepeatArmed, 0);
    EXPECT_EQ(f.snd.RepeatDelay, 0);
    EXPECT_EQ(f.snd.RepeatMacro, -1);
    // The kill goes out even though no transmission has ended here and the timer was never
    // started.
    EXPECT_EQ(f.host.timer_kills, 1);
}

TEST(OutputCycle, OneShotBurstEndsWithoutTouchingTheChannel) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 1), 1);
    f.ch.State = TxState::Receiving;
    QueueBuffers(f, 2);
    // Both buffers are already full, so the flush adds none: two completions are enough to end the
    // burst.
    SndFlushOutput(&f.snd);
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_TRUE(f.snd.OutputDevice);
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_EQ(f.snd.OneShot, 0);
    EXPECT_TRUE(f.snd.InputDevice);
}

TEST(OutputCycle, CloseReturnsQueuedBuffersUnderClosing) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    f.ch.State = TxState::ModemStep;
    QueueBuffers(f, 3);
    f.dev.ClearCalls();
    EXPECT_EQ(SndCloseOutput(&f.snd), 1);
    std::vector<Op> ops;
    for (const auto& c : f.dev.Calls()) ops.push_back(c.op);
    // Reset hands the three queued buffers back before Close, and no Stop goes out first.
    EXPECT_EQ(ops, (std::vector<Op>{Op::Reset, Op::Close}));
    EXPECT_TRUE(f.snd.Events.Empty());
    EXPECT_EQ(f.snd.OutputQueued, 0);
    EXPECT_EQ(f.snd.OutputPos, 0);
    EXPECT_EQ(f.snd.OutputMemory.get(), nullptr);
    EXPECT_FALSE(f.snd.InputDevice) << "closing the output does not reopen the input";
    EXPECT_EQ(SndCloseOutput(&f.snd), 0);
}

TEST(OutputCycle, MeasuringKeepsPrefetchBuffersOfSilenceQueued) {
    SndFixture f;
    // Must be set before the open, because the open itself already queues the three silent
    // buffers.
    f.snd.Measuring = 1;
    f.snd.PrefetchBufs = 3;
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    EXPECT_EQ(f.dev.Outstanding(Out).size(), 3u);
    for (int k = 0; k < 4; ++k) {
        f.dev.CompleteNext(Out);
        f.Pump();
        EXPECT_EQ(f.dev.Outstanding(Out).size(), 3u);
    }
    EXPECT_EQ(f.snd.MeasureCount, 4);
    for (int16_t s : f.dev.Played()) ASSERT_EQ(s, 0);
}

TEST(OutputCycle, RingWrapsAfterSixteenBuffers) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 1), 1);
    // With one buffer in advance the count goes 1, 2, 1 on each pass of the loop.
    QueueBuffers(f, 1);
    for (int k = 0; k < 20; ++k) {  // one more queued, then one plays: never empty
        QueueBuffers(f, 1);
        f.dev.CompleteNext(Out);
        f.Pump();
    }
    std::vector<int> want;
    // 1 + 20 buffers were queued: indexes 0 to 15, then 0 to 4 again. Twenty have played, which
    // leaves one.
    for (int k = 0; k < 21; ++k) want.push_back(k % 16);
    EXPECT_EQ(f.dev.QueuedIndexes(Out), want);
    EXPECT_EQ(f.snd.OutputQueued, 1);
}

}  // namespace
}  // namespace mt::test
