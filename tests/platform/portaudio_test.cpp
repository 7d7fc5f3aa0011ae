// The PortAudio device for real, on ALSA configurations written for the test: a
// PCM on ALSA's null plugin (a device that takes and gives silence) and one
// whose only PCM names a card that does not exist. Then the buffer exchange
// between the engine and PortAudio's callback, with a second thread standing in
// for the callback, so its logic is tried with counted samples and no device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "audio/recording_host.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/eventfd_wake.h"
#include "platform/backends/portaudio_sound.h"
#include "platform/backends/stream_buffer_exchange.h"

namespace fs = std::filesystem;

namespace mt::test {
namespace {

constexpr const char* kNullConfig = R"(
pcm.!default {
    type plug
    slave.pcm "marrowtone_null"
}
pcm.marrowtone_null {
    type null
}
)";
constexpr const char* kNoDeviceConfig = R"(
pcm.!default {
    type hw
    card 31
}
)";

// The engine's wake-up, counting the signals the streams give.
class CountingWake : public EventFdWake {
  public:
    void Signal() override {
        signals.fetch_add(1);
        EventFdWake::Signal();
    }
    std::atomic<int> signals{0};
};

class PortAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mt_alsa_XXXXXX";
        dir_ = mkdtemp(tmpl);
        const char* old = std::getenv("ALSA_CONFIG_PATH");
        had_old_ = old != nullptr;
        if (old) old_ = old;
    }
    void TearDown() override {
        if (had_old_)
            setenv("ALSA_CONFIG_PATH", old_.c_str(), 1);
        else
            unsetenv("ALSA_CONFIG_PATH");
        fs::remove_all(dir_);
    }
    void UseConfig(const char* text) {
        std::string path = dir_ + "/asound.conf";
        std::ofstream(path) << text;
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }
    // Runs the engine's event loop until done() or the time runs out.
    static bool RunUntil(SndModem* snd, const std::function<bool()>& done, int seconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            snd->Events.Wait(50);
            SndPumpEvents(snd);
        }
        return true;
    }

    std::string dir_, old_;
    bool had_old_ = false;
    RecordingHost host;
    Station st;
    SndModem snd;
};

TEST_F(PortAudio, StreamsASecondOutAndInOnTheNullDevice) {
    UseConfig(kNullConfig);
    PortAudioSoundDevice dev;
    ASSERT_TRUE(dev.HasInput()) << dev.LastError();
    ASSERT_TRUE(dev.HasOutput()) << dev.LastError();
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    // The engine waits on the wake-up alone: what completes must wake it.
    CountingWake wake;
    snd.Events.SetWake(&wake);

    // One second out: four buffers of a tone, as a one-shot burst.
    ASSERT_EQ(SndOpenOutput(&snd, 1), 1) << dev.LastError();
    int handed = 0;
    std::vector<int16_t> s(1000);
    auto feed = [&] {
        while (handed < 8000 && SndOutputHasRoom(&snd)) {
            for (int i = 0; i < 1000; ++i) s[i] = static_cast<int16_t>((i % 16) * 1000);
            SndOutputSamples(&snd, s.data(), 1000);
            handed += 1000;
            if (handed == 8000) SndFlushOutput(&snd);
        }
        return false;
    };
    feed();
    // The burst ends when every buffer has played: the output closes, the input opens.
    ASSERT_TRUE(RunUntil(&snd, [&] {
        feed();
        return handed == 8000 && !snd.OutputDevice;
    }));
    EXPECT_TRUE(snd.InputDevice) << dev.LastError();
    EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;

    // One second in: the buffers cycle and are counted.
    snd.Measuring = 1;
    ASSERT_TRUE(RunUntil(&snd, [&] { return snd.MeasureCount >= 4; }));
    EXPECT_EQ(SndCloseInput(&snd, 1), 1);
    EXPECT_TRUE(snd.Events.Empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_GE(wake.signals.load(), 8);
    SndRelease(&snd);
    snd.Events.SetWake(nullptr);
}

TEST_F(PortAudio, DevicesArePickedByName) {
    UseConfig(kNullConfig);
    {
        PortAudioSoundDevice dev("marrowtone_null", "null");
        EXPECT_TRUE(dev.HasInput());
        EXPECT_TRUE(dev.HasOutput());
        auto names = dev.DeviceNames(SoundDirection::Output);
        EXPECT_NE(std::find(names.begin(), names.end(), "marrowtone_null"), names.end());
    }
    PortAudioSoundDevice dev("no such card", "");
    EXPECT_FALSE(dev.HasInput());
    EXPECT_TRUE(dev.HasOutput());
    EXPECT_NE(dev.LastError().find("no such card"), std::string::npos);
    EXPECT_NE(dev.LastError().find("marrowtone_null"), std::string::npos) << "lists what there is";
}

TEST_F(PortAudio, NoDeviceIsReportedNotCrashed) {
    UseConfig(kNoDeviceConfig);
    PortAudioSoundDevice dev;
    EXPECT_FALSE(dev.HasInput());
    EXPECT_FALSE(dev.HasOutput());
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    EXPECT_EQ(SndOpenInput(&snd), 0);
    EXPECT_EQ(SndOpenOutput(&snd, 0), 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "No sound input device");
    EXPECT_EQ(host.boxes[1].text, "No sound output device");
    SndRelease(&snd);
}

// Every buffer given to a stream comes back exactly once when it is reset,
// whether it was filled or played, in progress or still waiting; a buffer the
// stream refuses never comes back, so the engine never counts it.
TEST_F(PortAudio, ResetReturnsEveryAcceptedBufferAndNoRefusedOne) {
    UseConfig(kNullConfig);
    PortAudioSoundDevice dev;
    ASSERT_TRUE(dev.HasInput() && dev.HasOutput()) << dev.LastError();
    constexpr int kOffered = 40, kSamples = 2000;
    for (SoundDirection dir : {SoundDirection::Output, SoundDirection::Input}) {
        SCOPED_TRACE(dir == SoundDirection::Input ? "input" : "output");
        SoundEventQueue events;
        int error = -1;
        std::unique_ptr<SoundStream> stream = dev.Open(dir, 8000, &events, &error);
        ASSERT_TRUE(stream) << dev.LastError();
        std::vector<int16_t> memory(kOffered * kSamples, 1);
        std::vector<int> accepted;
        for (int i = 0; i < kOffered; ++i)
            if (stream->Queue(i, &memory[i * kSamples], kSamples * 2) == 0) accepted.push_back(i);
        EXPECT_EQ(accepted.size(), 32u) << "a stream takes 32 buffers at once";
        if (dir == SoundDirection::Input) { EXPECT_EQ(stream->Start(), 0); }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the callback runs a while
        EXPECT_EQ(stream->Reset(), 0);
        EXPECT_EQ(stream->Close(), 0);
        EXPECT_EQ(stream->Poll(), 0);

        std::vector<int> returned(kOffered, 0);
        SoundEvent e{};
        ASSERT_TRUE(events.Pop(e));
        EXPECT_EQ(e.kind, SoundEvent::Opened);
        int closed = 0;
        while (events.Pop(e)) {
            EXPECT_EQ(e.dir, dir);
            if (e.kind == SoundEvent::BufferDone && e.buffer >= 0 && e.buffer < kOffered) returned[e.buffer] += 1;
            if (e.kind == SoundEvent::Closed) closed += 1;
        }
        EXPECT_EQ(closed, 1);
        for (int i = 0; i < kOffered; ++i) EXPECT_EQ(returned[i], i < 32 ? 1 : 0) << "buffer " << i;
    }
}

// --- The exchange between the engine thread and the callback ---

std::vector<SoundEvent> TakeEvents(SoundEventQueue& q) {
    std::vector<SoundEvent> out;
    SoundEvent e{};
    while (q.Pop(e)) out.push_back(e);
    return out;
}

TEST(StreamBufferExchange, RefusalsAndReturnOfEverythingInOrder) {
    StreamBufferExchange ex(SoundDirection::Input, 3);
    SoundEventQueue q;
    int16_t a[4] = {}, b[4] = {}, c[4] = {}, d[4] = {};
    EXPECT_TRUE(ex.Queue(0, a, 4));
    EXPECT_TRUE(ex.Queue(1, b, 4));
    EXPECT_TRUE(ex.Queue(2, c, 4));
    EXPECT_FALSE(ex.Queue(3, d, 4)) << "three are out";
    EXPECT_FALSE(ex.Queue(3, nullptr, 4));
    EXPECT_FALSE(ex.Queue(3, d, -1));
    EXPECT_EQ(ex.Outstanding(), 3);

    const int16_t in[6] = {1, 2, 3, 4, 5, 6};
    ex.Process(in, nullptr, 6);  // fills buffer 0, half of buffer 1
    EXPECT_EQ(ex.Poll(&q), 1);
    EXPECT_TRUE(ex.Queue(3, d, 4)) << "a polled buffer makes room";
    EXPECT_EQ(ex.ReturnAll(&q), 3);
    EXPECT_EQ(ex.Outstanding(), 0);

    struct Want {
        int buffer, bytes;
    };
    const Want want[] = {{0, 8}, {1, 4}, {2, 0}, {3, 0}};  // completed, in progress, waiting
    std::vector<SoundEvent> got = TakeEvents(q);
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, SoundEvent::BufferDone);
        EXPECT_EQ(got[i].buffer, want[i].buffer);
        EXPECT_EQ(got[i].bytes, want[i].bytes);
    }
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[3], 4);
    EXPECT_EQ(b[1], 6);

    // As new after the return: the next buffer is filled from its start, and a
    // device period without `in` records silence.
    b[0] = 7;
    EXPECT_TRUE(ex.Queue(1, b, 4));
    ex.Process(nullptr, nullptr, 4);
    EXPECT_EQ(ex.Poll(&q), 1);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(ex.Overruns(), 0u);
}

TEST(StreamBufferExchange, EachRunOfLostInputCountsOnce) {
    StreamBufferExchange ex(SoundDirection::Input, 4);
    SoundEventQueue q;
    std::vector<int16_t> period(256, 5), buffer(300);
    ex.Process(period.data(), nullptr, 256);
    ex.Process(period.data(), nullptr, 256);
    EXPECT_EQ(ex.Overruns(), 1u) << "two periods lost in a row are one overrun";
    ASSERT_TRUE(ex.Queue(0, buffer.data(), 300));
    ex.Process(period.data(), nullptr, 256);
    EXPECT_EQ(ex.Overruns(), 1u) << "everything fitted";
    ex.Process(period.data(), nullptr, 256);  // 44 fit, the rest is lost
    EXPECT_EQ(ex.Overruns(), 2u);
    EXPECT_EQ(ex.Poll(&q), 1);
}

// The last output buffer comes back once `hold` frames of silence have followed
// it (the device has played it out); a buffer queued meanwhile sends it back at
// once, and the silence played in between is an underrun.
TEST(StreamBufferExchange, LastOutputBufferComesBackWhenPlayedOut) {
    struct Case {
        int hold;
        int periods_until_back;
    };
    for (const Case c : {Case{0, 1}, Case{156, 1}, Case{157, 2}, Case{600, 3}}) {
        SCOPED_TRACE("hold " + std::to_string(c.hold));
        StreamBufferExchange ex(SoundDirection::Output, 4, c.hold);
        SoundEventQueue q;
        std::vector<int16_t> tone(100, 9), out(256, -1);
        ex.Process(nullptr, out.data(), 256);
        EXPECT_EQ(out[0], 0) << "silence while nothing is queued";
        ASSERT_TRUE(ex.Queue(4, tone.data(), 100));
        int periods = 0;
        while (ex.Poll(&q) == 0 && periods < 10) {
            ex.Process(nullptr, out.data(), 256);
            if (++periods == 1) { EXPECT_TRUE(out[99] == 9 && out[100] == 0); }
        }
        EXPECT_EQ(periods, c.periods_until_back);
        std::vector<SoundEvent> got = TakeEvents(q);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].buffer, 4);
        EXPECT_EQ(got[0].bytes, 200);
        EXPECT_EQ(ex.Underruns(), 0u) << "silence before the first and after the last buffer is no gap";
    }

    StreamBufferExchange ex(SoundDirection::Output, 4, 1000);
    SoundEventQueue q;
    std::vector<int16_t> tone(100, 9), out(256);
    ASSERT_TRUE(ex.Queue(0, tone.data(), 100));
    ex.Process(nullptr, out.data(), 256);
    EXPECT_EQ(ex.Poll(&q), 0) << "held";
    ASSERT_TRUE(ex.Queue(1, tone.data(), 100));
    ex.Process(nullptr, out.data(), 256);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(ex.Poll(&q), 1) << "the held buffer is back as the next one plays";
    EXPECT_EQ(ex.Underruns(), 1u);
    EXPECT_EQ(ex.ReturnAll(&q), 1) << "the one now held";
}

// A device period of 241 frames keeps period and buffer boundaries apart.
constexpr int kPeriod = 241;

// Input from a second thread standing in for PortAudio's callback, paced like a
// device; the engine thread is now and then late in queueing a buffer again.
// The samples are a running count, so every loss shows as a jump.
TEST(StreamBufferExchange, InputFromTheCallbackThreadArrivesInOrderAndLossesAreCounted) {
    constexpr int kBuffers = 3, kSamples = 500, kPeriods = 3000;
    StreamBufferExchange ex(SoundDirection::Input, 32);
    std::vector<int16_t> memory(kBuffers * kSamples);
    for (int i = 0; i < kBuffers; ++i) ASSERT_TRUE(ex.Queue(i, &memory[i * kSamples], kSamples));

    std::atomic<bool> finished{false};
    std::thread device([&] {
        std::vector<int16_t> period(kPeriod);
        uint16_t count = 0;
        for (int p = 0; p < kPeriods; ++p) {
            for (int16_t& s : period) s = static_cast<int16_t>(count++);
            ex.Process(period.data(), nullptr, kPeriod);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        finished.store(true, std::memory_order_release);
    });

    SoundEventQueue q;
    std::mt19937 rng(61);
    std::vector<int16_t> received;
    auto take = [&](bool requeue) {
        for (const SoundEvent& e : TakeEvents(q)) {
            const int16_t* data = &memory[e.buffer * kSamples];
            received.insert(received.end(), data, data + e.bytes / 2);
            if (requeue && rng() % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (requeue) { ASSERT_TRUE(ex.Queue(e.buffer, &memory[e.buffer * kSamples], kSamples)); }
        }
    };
    while (!finished.load(std::memory_order_acquire)) {
        ex.Poll(&q);
        take(true);
        std::this_thread::yield();
    }
    device.join();
    ex.ReturnAll(&q);
    take(false);

    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0], 0) << "the buffers were queued before the first period";
    uint32_t jumps = 0;
    for (size_t i = 1; i < received.size(); ++i)
        if (static_cast<uint16_t>(received[i]) != static_cast<uint16_t>(received[i - 1] + 1)) ++jumps;
    // A loss at the very end has no later sample to jump to.
    if (static_cast<uint16_t>(received.back()) != static_cast<uint16_t>(kPeriods * kPeriod - 1)) ++jumps;
    EXPECT_GT(ex.Overruns(), 0u) << "the late engine made the device lose input";
    EXPECT_EQ(jumps, ex.Overruns());
    EXPECT_LE(received.size(), size_t(kPeriods) * kPeriod);
    EXPECT_EQ(ex.Outstanding(), 0);
}

// Output to a second thread standing in for PortAudio's callback; the engine
// keeps two buffers queued and is now and then late. Every sample is played
// once and in order, every gap of silence between them is counted, and every
// buffer comes back whole.
TEST(StreamBufferExchange, OutputToTheCallbackThreadPlaysEverythingInOrderAndGapsAreCounted) {
    constexpr int kBuffers = 2, kSamples = 500, kTotal = 400, kHold = 500;
    StreamBufferExchange ex(SoundDirection::Output, 32, kHold);
    std::vector<int16_t> memory(kBuffers * kSamples);
    int sent = 0;  // buffers queued so far; sample k of all is 1 + k % 30000, never silence
    auto queue = [&](int index) {
        for (int i = 0; i < kSamples; ++i) memory[index * kSamples + i] = int16_t(1 + (sent * kSamples + i) % 30000);
        ASSERT_TRUE(ex.Queue(index, &memory[index * kSamples], kSamples));
        ++sent;
    };
    for (int i = 0; i < kBuffers; ++i) queue(i);

    std::atomic<bool> stop{false};
    std::vector<int16_t> played;
    std::thread device([&] {
        std::vector<int16_t> period(kPeriod);
        while (!stop.load(std::memory_order_acquire)) {
            ex.Process(nullptr, period.data(), kPeriod);
            played.insert(played.end(), period.begin(), period.end());
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });

    SoundEventQueue q;
    std::mt19937 rng(62);
    int back = 0, whole = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (back < kTotal && std::chrono::steady_clock::now() < deadline) {
        ex.Poll(&q);
        for (const SoundEvent& e : TakeEvents(q)) {
            ++back;
            if (e.bytes == kSamples * 2) ++whole;
            if (rng() % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (sent < kTotal) queue(e.buffer);
        }
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    device.join();

    EXPECT_EQ(back, kTotal);
    EXPECT_EQ(whole, kTotal);
    EXPECT_EQ(ex.ReturnAll(&q), 0) << "nothing was left out";
    std::vector<int16_t> audio;
    uint32_t gaps = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        if (played[i] != 0) {
            if (!audio.empty() && played[i - 1] == 0) ++gaps;
            audio.push_back(played[i]);
        }
    }
    ASSERT_EQ(audio.size(), size_t(kTotal) * kSamples);
    size_t wrong = 0;
    for (size_t k = 0; k < audio.size(); ++k) wrong += audio[k] != int16_t(1 + k % 30000);
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(ex.Underruns(), 0u) << "the late engine left gaps";
    EXPECT_EQ(gaps, ex.Underruns());
    size_t tail = 0;
    while (tail < played.size() && played[played.size() - 1 - tail] == 0) ++tail;
    EXPECT_GE(tail, size_t(kHold)) << "the last buffer came back only after it was played out";
}

}  // namespace
}  // namespace mt::test
