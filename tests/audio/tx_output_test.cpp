// Transmit sample output: volume, packing into buffers, flushing, write failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/snd_fixture.h"

namespace mt::test {
namespace {

// Shorthand for the direction argument of the scripted device, since these tests deal with
// playback.
constexpr auto Out = SoundDirection::Output;

// Each result equals sample * volume >> 16, which rounds down instead of toward zero. At volume
// 32768, -1 gives -32768 >> 16 = -1, where a division would give 0. At volume 100, 32767 gives
// 3276700 >> 16 = 49.
TEST(TxOutput, VolumeScalesInPlaceWithArithmeticShift) {
    struct Case {
        int volume;
        int16_t in, out;
    } cases[] = {
        {32768, 32767, 16383}, {32768, -32768, -16384}, {32768, -1, -1},  {32768, 1, 0},
        {65536, 32767, 32767}, {65536, -32768, -32768}, {100, 32767, 49}, {100, -32768, -50},
    };
    for (const Case& c : cases) {
        SndFixture f;
        f.snd.VolumeTX = c.volume;
        ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
        // 2000 samples are 4000 bytes, exactly one buffer, so it is queued without a flush and
        // CompleteNext has something to play.
        int16_t s[2000];
        std::fill(std::begin(s), std::end(s), c.in);
        SndOutputSamples(&f.snd, s, 2000);
        EXPECT_EQ(s[0], c.out) << "volume " << c.volume << " sample " << c.in;  // the caller's buffer
        ASSERT_TRUE(f.dev.CompleteNext(Out));
        EXPECT_EQ(f.dev.Played().at(1999), c.out);
    }
}

// The first call leaves the buffer part full for the second: 2000 + 3000 fills one buffer of 4000
// and leaves 1000, and 9922 fills two and leaves 1922. Exactly 4000 is written at once and ends
// with fill 0, while 3998, one sample short, writes nothing.
TEST(TxOutput, QueueBytesWritesEachBufferTheMomentItIsFull) {
    struct Case {
        int already, length;
        std::vector<int> written;  // bytes of each buffer written to the device
        int fill_after, pos_after;
    } cases[] = {
        {2000, 3000, {4000}, 1000, 1},
        {0, 9922, {4000, 4000}, 1922, 2},
        {0, 4000, {4000}, 0, 1},
        {0, 3998, {}, 3998, 0},
        {0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SndFixture f;
        ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
        std::vector<uint8_t> bytes(c.already + c.length);
        // The pattern repeats after 256 bytes and 4000 is no multiple of 256, so swapped full
        // buffers would fail the comparison.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
        SndQueueBytes(&f.snd, bytes.data(), c.already);
        SndQueueBytes(&f.snd, bytes.data() + c.already, c.length);
        // Collected before the flush below, so a part-filled remainder is not counted among these
        // writes.
        std::vector<int> written;
        for (const auto& call : f.dev.Calls())
            if (call.op == ScriptedSoundDevice::Op::Queue) written.push_back(call.bytes);
        EXPECT_EQ(written, c.written) << c.already << "+" << c.length;
        EXPECT_EQ(f.snd.OutputFill, c.fill_after);
        EXPECT_EQ(f.snd.OutputPos, c.pos_after);
        EXPECT_EQ(f.snd.OutputQueued, static_cast<int>(c.written.size()));
        // Bytes reach the device in order across the buffer boundaries.
        SndFlushOutput(&f.snd);
        while (f.dev.CompleteNext(Out)) {}
        const auto& played = f.dev.Played();
        ASSERT_EQ(played.size() * 2, bytes.size());
        // An empty vector may return a null pointer, which memcmp must not receive even for zero
        // bytes.
        if (!bytes.empty()) { EXPECT_EQ(0, std::memcmp(played.data(), bytes.data(), bytes.size())); }
    }
}

TEST(TxOutput, FlushWritesOnlyWhatTheBufferHolds) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    SndFlushOutput(&f.snd);  // empty: nothing written, the ring does not advance
    EXPECT_TRUE(f.dev.QueuedIndexes(Out).empty());
    EXPECT_EQ(f.snd.OutputPos, 0);
    int16_t s[300] = {};
    SndOutputSamples(&f.snd, s, 300);
    SndFlushOutput(&f.snd);
    // 300 samples are 600 bytes: the flush hands over a short buffer and does not pad it to 4000.
    ASSERT_EQ(f.dev.Outstanding(Out).size(), 1u);
    EXPECT_EQ(f.dev.Outstanding(Out).front().bytes, 600);
    EXPECT_EQ(f.snd.OutputPos, 1);
    EXPECT_EQ(f.snd.OutputQueued, 1);
    EXPECT_EQ(f.snd.OutputFill, 0);
}

// Each call fills one whole buffer, so the queue goes 0, 1, 2. With PrefetchBufs at 2 there is
// room at 0 and 1 but not at 2, until a completion has been pumped.
TEST(TxOutput, HasRoomWhileFewerThanPrefetchBuffersQueued) {
    SndFixture f;
    ASSERT_EQ(f.snd.PrefetchBufs, 2);
    ASSERT_EQ(SndOpenOutput(&f.snd, 0), 1);
    std::vector<int16_t> s(2000);
    EXPECT_TRUE(SndOutputHasRoom(&f.snd));
    SndOutputSamples(&f.snd, s.data(), 2000);
    EXPECT_TRUE(SndOutputHasRoom(&f.snd));
    SndOutputSamples(&f.snd, s.data(), 2000);
    EXPECT_FALSE(SndOutputHasRoom(&f.snd));
    f.dev.CompleteNext(Out);
    SndPumpEvents(&f.snd);
    EXPECT_TRUE(SndOutputHasRoom(&f.snd));
}

TEST(TxOutput, SamplesWithoutAnOpenOutputAreIgnored) {
    SndFixture f;
    std::vector<int16_t> s(5000, 1000);
    SndOutputSamples(&f.snd, s.data(), 5000);
    SndFlushOutput(&f.snd);
    EXPECT_EQ(f.snd.OutputFill, 0);
    EXPECT_TRUE(f.dev.Calls().empty());
}

// The volumes match 65536 * percent / 100 with the percentage held to 1..100 and the result capped
// at 65535. Showing 655 as 1 takes rounding, because 655 * 100 / 65536 is just below 1.
TEST(TxOutput, VolumePercentConversions) {
    SndFixture f;
    EXPECT_EQ(SndVolumePercent(&f.snd), 50);  // default 32768
    struct Case {
        int percent, volume, shown;
    } cases[] = {{100, 65535, 100}, {1, 655, 1}, {50, 32768, 50}, {0, 655, 1}, {101, 65535, 100}};
    for (const Case& c : cases) {
        SndSetVolumePercent(&f.snd, c.percent);
        EXPECT_EQ(f.snd.VolumeTX, c.volume) << c.percent;
        EXPECT_EQ(SndVolumePercent(&f.snd), c.shown) << c.percent;
    }
}

// The 8000 samples make four buffers, yet the failures after the first share one message. Room is
// then refused although one buffer is queued and PrefetchBufs would allow two.
TEST(TxOutput, WriteFailureDropsTheBufferReportsOnceAndEndsTheBurst) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 1), 1);  // a stand-alone burst: no channel involved
    f.dev.FailQueue(Out, 87, 1);             // the first write succeeds, then every one fails
    std::vector<int16_t> s(4000, 5);
    SndOutputSamples(&f.snd, s.data(), 4000);
    SndOutputSamples(&f.snd, s.data(), 4000);
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0],
              (RecordingHost::Box{"Marrowtone - Error", "Sound output - waveOutWrite\r\nError code: 87"}));
    EXPECT_LE(f.snd.OutputFill, f.snd.BufferBytes);
    EXPECT_EQ(f.snd.OutputQueued, 1);
    EXPECT_FALSE(SndOutputHasRoom(&f.snd));
    // The buffer that made it plays; then the output closes and the input reopens.
    f.dev.CompleteNext(Out);
    f.Pump();
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_TRUE(f.snd.InputDevice);
    EXPECT_EQ(f.host.boxes.size(), 1u);
}

TEST(TxOutput, WriteFailureWithNothingQueuedStillEnds) {
    SndFixture f;
    ASSERT_EQ(SndOpenOutput(&f.snd, 1), 1);
    // Without a count of successes the first write already fails, so the queue stays empty.
    f.dev.FailQueue(Out, 5);
    std::vector<int16_t> s(2000, 5);
    SndOutputSamples(&f.snd, s.data(), 2000);
    EXPECT_EQ(f.snd.OutputQueued, 0);
    f.Pump();  // no buffer-done will come: the pump ends it
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_TRUE(f.snd.InputDevice);
}

}  // namespace
}  // namespace mt::test
