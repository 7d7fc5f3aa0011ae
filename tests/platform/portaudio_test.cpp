// The PortAudio device for real, on ALSA configurations written for the test: a
// PCM on ALSA's null plugin (a device that takes and gives silence) and one
// whose only PCM names a card that does not exist.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/recording_host.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/portaudio_sound.h"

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
        if (had_old_) setenv("ALSA_CONFIG_PATH", old_.c_str(), 1); else unsetenv("ALSA_CONFIG_PATH");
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
    std::atomic<int> wakeups{0};
    snd.Events.SetWakeup([&] { ++wakeups; });   // runs on PortAudio's thread too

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
    ASSERT_TRUE(RunUntil(&snd, [&] { feed(); return handed == 8000 && !snd.OutputDevice; }));
    EXPECT_TRUE(snd.InputDevice) << dev.LastError();
    EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;

    // One second in: the buffers cycle and are counted.
    snd.Measuring = 1;
    ASSERT_TRUE(RunUntil(&snd, [&] { return snd.MeasureCount >= 4; }));
    EXPECT_EQ(SndCloseInput(&snd, 1), 1);
    EXPECT_TRUE(snd.Events.Empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_GE(wakeups.load(), 8);
    SndRelease(&snd);
    snd.Events.SetWakeup(nullptr);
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

}  // namespace
}  // namespace mt::test
