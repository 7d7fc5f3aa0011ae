// The in-memory sound device, alone and under the real audio engine.
#include <gtest/gtest.h>

#include <vector>

#include "audio/recording_host.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/memory_sound.h"

namespace mt::test {
namespace {

// Tries the in-memory sound device first by hand and then beneath the audio engine. By hand, a
// test opens a stream, queues buffers and pops the resulting events from a SoundEventQueue in the
// order they were posted; with the engine, SndPumpEvents takes the place of that popping. The
// device does its work within the calls themselves, without a thread or a clock, so the tests need
// no waiting.
constexpr auto In = SoundDirection::Input;
constexpr auto Out = SoundDirection::Output;

TEST(MemorySound, InputFillsQueuedBuffersInOrderAndPadsTheLast) {
    MemorySoundDevice dev;
    std::vector<int16_t> in(2500);
    for (int i = 0; i < 2500; ++i) in[i] = static_cast<int16_t>(i + 1);
    dev.SetInput(in);
    SoundEventQueue q;
    int err = -1;
    auto s = dev.Open(In, 8000, &q, &err);
    ASSERT_TRUE(s);
    EXPECT_EQ(err, 0);
    // The -1 marks memory the device has not touched, to tell it from zero padding and from the
    // input, which counts up from 1.
    std::vector<int16_t> a(2000, -1), b(2000, -1), c(2000, -1);
    s->Queue(0, a.data(), 4000);
    s->Queue(1, b.data(), 4000);
    s->Queue(2, c.data(), 4000);
    EXPECT_EQ(q.Size(), 1);  // Opened only: nothing arrives before Start
    s->Start();
    EXPECT_TRUE(dev.InputExhausted());
    SoundEvent e{};
    ASSERT_TRUE(q.Pop(e));
    EXPECT_EQ(e.kind, SoundEvent::Opened);
    for (int idx : {0, 1}) {
        ASSERT_TRUE(q.Pop(e));
        EXPECT_EQ(e.kind, SoundEvent::BufferDone);
        EXPECT_EQ(e.buffer, idx);
        // The second buffer also reports 4000 bytes: its 500 real samples are followed by 1500
        // zeros, and the padding counts.
        EXPECT_EQ(e.bytes, 4000);
    }
    EXPECT_FALSE(q.Pop(e)) << "buffer 2 waits: the input is exhausted";
    EXPECT_EQ(a[1999], 2000);
    EXPECT_EQ(b[0], 2001);
    EXPECT_EQ(b[499], 2500);
    EXPECT_EQ(b[500], 0);
    EXPECT_EQ(c[0], -1);
    // Reset hands back the buffer still waiting, with 0 bytes and its contents untouched, so the
    // owner gets back all it queued.
    s->Reset();
    ASSERT_TRUE(q.Pop(e));
    EXPECT_EQ(e.buffer, 2);
    EXPECT_EQ(e.bytes, 0);
    s->Close();
    ASSERT_TRUE(q.Pop(e));
    EXPECT_EQ(e.kind, SoundEvent::Closed);
    EXPECT_FALSE(dev.IsOpen(In));
}

TEST(MemorySound, OpenFailuresAndMissingDevices) {
    MemorySoundDevice dev;
    SoundEventQueue q;
    int err = 0;
    dev.FailOpen(Out, 32);
    EXPECT_FALSE(dev.Open(Out, 8000, &q, &err));
    EXPECT_EQ(err, 32);
    EXPECT_TRUE(dev.Open(In, 8000, &q, &err));
    // Code 0 lifts the failure set above, which applied to output only.
    dev.FailOpen(Out, 0);
    EXPECT_TRUE(dev.Open(Out, 11025, &q, &err));
    EXPECT_EQ(dev.OpenRate(Out), 11025);
    dev.SetPresent(false, true);
    EXPECT_FALSE(dev.HasInput());
    EXPECT_TRUE(dev.HasOutput());
}

TEST(MemorySound, EngineOutputLandsInTheVectorAtTheTxVolume) {
    RecordingHost host;
    MemorySoundDevice dev;
    Station st;
    SndModem snd;
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    ASSERT_EQ(SndOpenOutput(&snd, 1), 1);
    std::vector<int16_t> s(4500);
    for (int i = 0; i < 4500; ++i) s[i] = static_cast<int16_t>((i % 200) * 100 - 10000);
    std::vector<int16_t> want(s.size());
    // The default volume halves each sample: -10000 becomes -5000. The inputs are all even, so
    // rounding plays no part here.
    for (size_t i = 0; i < s.size(); ++i) want[i] = static_cast<int16_t>((s[i] * 32768) >> 16);
    SndOutputSamples(&snd, s.data(), 4500);
    SndFlushOutput(&snd);
    // Checked before any pump: the samples are in the vector already, while the engine has yet to
    // handle the finished buffers. The length must match too, so the last 500 samples went out
    // unpadded.
    EXPECT_EQ(dev.Output(), want);
    while (SndPumpEvents(&snd) > 0) {}
    EXPECT_FALSE(snd.OutputDevice) << "the burst has played";
    EXPECT_TRUE(snd.InputDevice);
    EXPECT_TRUE(host.boxes.empty());
    SndRelease(&snd);
}

TEST(MemorySound, EngineTakesInputAsFastAsItQueuesBuffers) {
    MemorySoundDevice dev;
    dev.SetInput(std::vector<int16_t>(2000 * 20 + 10, 7));
    Station st;
    SndModem snd;
    SndInit(&snd, nullptr, &st, 10, nullptr, &dev, nullptr);
    ASSERT_EQ(SndOpenInput(&snd), 1);
    snd.Measuring = 1;  // count the buffers the engine takes
    int rounds = 0;
    while (SndPumpEvents(&snd) > 0) ++rounds;
    EXPECT_TRUE(dev.InputExhausted());
    EXPECT_EQ(snd.MeasureCount, 21);  // 20 full buffers and the zero-padded rest
    EXPECT_GT(rounds, 1) << "one pump call handles only what was pending";
    SndRelease(&snd);
}

}  // namespace
}  // namespace mt::test
