// Sound input: opening, the eight-buffer cycle, closing, and the error boxes.
#include <gtest/gtest.h>

#include <vector>

#include "audio/snd_fixture.h"

namespace mt::test {
namespace {

// Drives the engine's input side against a scripted sound device and checks which calls reach that
// device. A test opens the input, makes the device finish buffers with CompleteNext, then runs
// Pump so that the engine handles the resulting events. The device's call log adds up from the
// opening on, so tests use ClearCalls where only later calls matter. The later tests script
// failures and look at the message boxes, at what a failed start leaves behind and at the count of
// lost audio.
constexpr auto In = SoundDirection::Input;
using Op = ScriptedSoundDevice::Op;

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

TEST(InputCycle, OpenQueuesEightBuffersAndStarts) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    EXPECT_EQ(f.dev.QueuedIndexes(In), Range(0, 8));
    EXPECT_EQ(f.dev.Calls().back().op, Op::Start);
    EXPECT_EQ(f.dev.LastRate(), 8000);
    f.Pump();
    ASSERT_EQ(f.host.menus.size(), 1u);
    EXPECT_EQ(f.host.menus[0], MenuSet::Receive);
}

TEST(InputCycle, EachArrivalGivesBackThePreviousBuffer) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    // Drops the eight queue calls of the opening, so QueuedIndexes below lists only the buffers
    // given back.
    f.dev.ClearCalls();
    // The first arrival has no predecessor: nothing goes back.
    f.dev.CompleteNext(In);
    f.Pump();
    EXPECT_TRUE(f.dev.QueuedIndexes(In).empty());
    EXPECT_EQ(f.dev.Outstanding(In).size(), 7u);
    // Each later arrival gives back the one before it.
    for (int k = 1; k < 8; ++k) {
        f.dev.CompleteNext(In);
        f.Pump();
        // Range is half-open: at k = 3 four buffers have arrived, 0, 1 and 2 are back with the
        // device and 3 is held.
        EXPECT_EQ(f.dev.QueuedIndexes(In), Range(0, k)) << "arrival " << k;
        EXPECT_EQ(f.dev.Outstanding(In).size(), 7u);  // one is always with the engine
    }
    // After eight arrivals every buffer but the one being processed was reused once;
    // the ninth arrival (buffer 0 again) gives back buffer 7.
    f.dev.CompleteNext(In);
    f.Pump();
    EXPECT_EQ(f.dev.QueuedIndexes(In), Range(0, 8));
    // Nine arrivals bring the index round: 9 modulo 8 is 1, which is also the oldest buffer the
    // device still holds.
    EXPECT_EQ(f.snd.InputIndex, 1);
    EXPECT_EQ(f.dev.Outstanding(In).front().index, 1);
}

TEST(InputCycle, MeasuringOnlyCountsBuffers) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    f.snd.Measuring = 1;
    // All five finish before a single pump, which must still count each one. The log was not
    // cleared, so it holds the eight buffers of the opening plus four given back, the first
    // arrival having no predecessor.
    for (int k = 0; k < 5; ++k) f.dev.CompleteNext(In);
    f.Pump();
    EXPECT_EQ(f.snd.MeasureCount, 5);
    EXPECT_EQ(f.dev.QueuedIndexes(In).size(), 8u + 4u);
}

TEST(InputCycle, ClosingReturnsEveryBufferWithoutRequeueing) {
    for (int stopFirst : {0, 1}) {
        SndFixture f;
        ASSERT_EQ(SndOpenInput(&f.snd), 1);
        f.dev.CompleteNext(In);
        f.dev.CompleteNext(In);
        f.Pump();
        f.dev.CompleteNext(In);  // arrives, not yet handled when the close begins
        // These start at values other than zero, so the zeros checked below can only come from the
        // close.
        f.snd.HistoryCount = 3;
        f.snd.HistoryWrite = 3;
        f.snd.Measuring = 1;
        f.dev.ClearCalls();
        EXPECT_EQ(SndCloseInput(&f.snd, stopFirst), 1);
        std::vector<Op> ops;
        for (const auto& c : f.dev.Calls()) ops.push_back(c.op);
        std::vector<Op> want = {Op::Reset, Op::Close};
        if (stopFirst) want.insert(want.begin(), Op::Stop);
        EXPECT_EQ(ops, want) << "no Queue while closing";
        // No pump follows the close, so the arrival left waiting above must have been taken off
        // the queue by the close itself.
        EXPECT_TRUE(f.snd.Events.Empty());
        EXPECT_FALSE(f.snd.InputDevice);
        EXPECT_EQ(f.snd.InputMemory.get(), nullptr);
        EXPECT_EQ(f.snd.InputIndex, 0);
        EXPECT_EQ(f.snd.Closing, 0);
        EXPECT_EQ(f.snd.HistoryCount, 0);
        EXPECT_EQ(f.snd.HistoryWrite, 0);
        EXPECT_EQ(f.snd.Measuring, 0);
        EXPECT_EQ(SndCloseInput(&f.snd, stopFirst), 0);  // nothing open any more
    }
}

TEST(InputCycle, ReopenAfterCloseStartsAFreshCycle) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    for (int k = 0; k < 3; ++k) f.dev.CompleteNext(In);
    f.Pump();
    SndCloseInput(&f.snd, 1);
    f.dev.ClearCalls();
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    f.dev.CompleteNext(In);
    f.Pump();
    // The eight are those of the reopening; a predecessor remembered from the old stream would add
    // a ninth entry.
    EXPECT_EQ(f.dev.QueuedIndexes(In), Range(0, 8));  // the first arrival is not given back
    EXPECT_EQ(f.snd.InputIndex, 1);
}

TEST(InputCycle, DeviceClosedByItselfCleansUp) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    // The event is posted by hand, with no call to SndCloseInput, so the cleanup has to come from
    // handling it in the pump.
    f.dev.Post({SoundEvent::Closed, In, -1, 0});
    f.Pump();
    EXPECT_FALSE(f.snd.InputDevice);
    EXPECT_EQ(f.snd.InputMemory.get(), nullptr);
    EXPECT_EQ(SndOpenInput(&f.snd), 1);
}

TEST(SoundErrors, BoxesNameTheFailure) {
    struct Case {
        const char* what;
        bool input;
        void (*setup)(ScriptedSoundDevice&);
        const char* text;
    } cases[] = {
        {"no input", true, [](ScriptedSoundDevice& d) { d.SetPresent(false, true); }, "No sound input device"},
        {"input open", true, [](ScriptedSoundDevice& d) { d.FailOpen(In, 11); },
         "Cannot open sound input\r\nError code: 11"},
        {"input start", true, [](ScriptedSoundDevice& d) { d.FailStart(5); },
         "Cannot start sound input\r\nError code: 5"},
        {"no output", false, [](ScriptedSoundDevice& d) { d.SetPresent(true, false); }, "No sound output device"},
        {"output open", false, [](ScriptedSoundDevice& d) { d.FailOpen(SoundDirection::Output, 4); },
         "Cannot open sound output\r\nError code: 4"},
    };
    for (const Case& c : cases) {
        SndFixture f;
        // The failure has to be scripted before the open. A fresh fixture for each case keeps
        // earlier boxes out of the count.
        c.setup(f.dev);
        EXPECT_EQ(c.input ? SndOpenInput(&f.snd) : SndOpenOutput(&f.snd, 0), 0) << c.what;
        ASSERT_EQ(f.host.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.host.boxes[0].caption, "Marrowtone - Error");
        EXPECT_EQ(f.host.boxes[0].text, c.text) << c.what;
    }
}

TEST(SoundErrors, FailedStartLeavesTheBuffersQueued) {
    SndFixture f;
    f.dev.FailStart(5);
    EXPECT_EQ(SndOpenInput(&f.snd), 0);
    // Although the open returned 0, the device is open and holds its buffers, so a close still has
    // work to do and returns 1.
    EXPECT_EQ(f.dev.Outstanding(In).size(), 8u);
    EXPECT_EQ(SndCloseInput(&f.snd, 1), 1);  // the open device is still closed cleanly
    EXPECT_TRUE(f.dev.Outstanding(In).empty());
}

TEST(SoundErrors, OpeningAgainAfterAFailedStartStartsAfresh) {
    SndFixture f;
    f.dev.FailStart(5);
    EXPECT_EQ(SndOpenInput(&f.snd), 0);
    // Code 0 lifts the scripted failure, so the second open can succeed.
    f.dev.FailStart(0);
    f.dev.ClearCalls();
    EXPECT_EQ(SndOpenInput(&f.snd), 1);
    std::vector<Op> ops;
    for (const auto& c : f.dev.Calls())
        if (c.op != Op::Queue) ops.push_back(c.op);
    // The device left open is shut down in full before it is opened again, which is why eight
    // buffers are outstanding below and not sixteen.
    EXPECT_EQ(ops, (std::vector<Op>{Op::Stop, Op::Reset, Op::Close, Op::Open, Op::Start}));
    EXPECT_EQ(f.dev.Outstanding(In).size(), 8u);
}

TEST(InputCycle, LostAudioIsSummedOverEveryStream) {
    SndFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    f.Pump();
    f.dev.SetLosses(SoundDirection::Input, 2);
    f.Pump();
    // The device reports a running count for its stream: 2 and then 3 is one new loss, giving 3 in
    // all and not 5.
    f.dev.SetLosses(SoundDirection::Input, 3);
    f.Pump();
    EXPECT_EQ(f.snd.InputOverruns, 3u) << "each loss counted once, however often the engine looks";
    // A new stream counts from zero again; the engine keeps the total.
    SndCloseInput(&f.snd, 1);
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    f.dev.SetLosses(SoundDirection::Input, 1);
    f.Pump();
    EXPECT_EQ(f.snd.InputOverruns, 4u);
    EXPECT_EQ(f.snd.OutputUnderruns, 0u);
}

}  // namespace
}  // namespace mt::test
