// The file sound device: WAV written by the transmit path, WAV and FLAC read by
// the input cycle, and the errors that name the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <vector>

#include "audio/recording_host.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/file_sound.h"

namespace fs = std::filesystem;

namespace mt::test {
namespace {

// Runs the file sound device beneath the real audio engine and judges the results with libsndfile,
// which serves as an independent reader and writer. A test points a FileSoundDevice at a path in a
// temporary folder, hands it to SndInit, opens one direction and calls SndPumpEvents until it
// returns 0, because the engine reacts to finished buffers only while it is pumped. Refused files
// show up twice: as a message box in the RecordingHost, which carries a number, and as the
// device's LastError, which carries the path. The folder is made anew for each test and removed
// with its contents afterwards.
class FileSound : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mt_file_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) { return dir_ + "/" + name; }

    // The samples are interleaved and the count given to libsndfile is of items, not frames, so
    // s.size() must be a multiple of channels: 400 items in two channels make 200 frames. A failed
    // ASSERT leaves only this function; the calling test goes on.
    static void WriteFile(const std::string& path, int format, int rate, int channels, const std::vector<int16_t>& s) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        sf_write_short(f, s.data(), static_cast<sf_count_t>(s.size()));
        sf_close(f);
    }
    // The caller passes a zeroed SF_INFO, as libsndfile wants for reading, and gets it back filled
    // in. A file that cannot be opened gives an empty vector, just like one without frames, so
    // callers check the size or the format as well.
    static std::vector<int16_t> ReadFile(const std::string& path, SF_INFO* info) {
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, info);
        if (!f) return {};
        std::vector<int16_t> s(static_cast<size_t>(info->frames * info->channels));
        sf_read_short(f, s.data(), static_cast<sf_count_t>(s.size()));
        sf_close(f);
        return s;
    }

    std::string dir_;
    RecordingHost host;
    Station st;
    SndModem snd;
};

TEST_F(FileSound, TransmitPathWritesAWavOfTheExpectedLengthAndAmplitude) {
    FileSoundDevice dev;
    dev.SetOutputFile(Path("tx.wav"));
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    ASSERT_EQ(SndOpenOutput(&snd, 1), 1);
    // One second of a 1000 Hz tone at half scale, in blocks as a modem hands them on.
    uint32_t phase = 0;
    for (int block = 0; block < 8; ++block) {
        int16_t s[1000];
        for (int16_t& v : s) {
            // The 32-bit phase stands for one full turn and wraps by unsigned overflow, so no
            // reduction is needed. A step is about an eighth of a turn: the third sample of a
            // block's first cycle sits at a quarter turn and reaches the peak of 16383.
            v = static_cast<int16_t>(std::lround(16383 * std::sin(phase * (2 * M_PI / 4294967296.0))));
            phase += 1000u * 536871u;  // 1000 Hz at 8000/s: 2^32 / 8 per sample
        }
        SndOutputSamples(&snd, s, 1000);
    }
    SndFlushOutput(&snd);
    while (SndPumpEvents(&snd) > 0) {}
    EXPECT_FALSE(snd.OutputDevice) << "the burst has played";
    // The output is finished before ReadFile opens the path, so the length and header checked
    // below are those of a completed file.
    ASSERT_TRUE(dev.FinishOutput()) << dev.LastError();
    SndRelease(&snd);

    SF_INFO info{};
    std::vector<int16_t> got = ReadFile(Path("tx.wav"), &info);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(got.size(), 8000u);
    // Half scale at the default TX volume (x 32768 >> 16, rounding towards minus infinity).
    EXPECT_EQ(*std::max_element(got.begin(), got.end()), 8191);
    // The two peaks differ because the shift rounds down: 16383 / 2 = 8191.5 becomes 8191, while
    // -8191.5 becomes -8192.
    EXPECT_EQ(*std::min_element(got.begin(), got.end()), -8192);
}

TEST_F(FileSound, InputFilesArriveAsFullBuffers) {
    // The expected buffers are samples / 2000 rounded up, 2000 samples being one input buffer.
    // 9001 samples fill four and leave 1001 for a fifth; an empty file gives no buffer at all, not
    // one of silence.
    struct Case {
        const char* name;
        int format;
        int samples;
        int buffers;
    } cases[] = {
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 4},
        {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 9001, 5},
        {"empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s(c.samples);
        for (int i = 0; i < c.samples; ++i) s[i] = static_cast<int16_t>(i % 3000);
        WriteFile(Path(c.name), c.format, 8000, 1, s);
        FileSoundDevice dev;
        dev.SetInputFile(Path(c.name));
        SndModem m;
        SndInit(&m, &host, &st, 10, nullptr, &dev, nullptr);
        ASSERT_EQ(SndOpenInput(&m), 1) << c.name << ": " << dev.LastError();
        // Set before the first pump, so that no buffer is taken uncounted.
        m.Measuring = 1;
        while (SndPumpEvents(&m) > 0) {}
        EXPECT_EQ(m.MeasureCount, c.buffers) << c.name;
        EXPECT_TRUE(dev.InputExhausted()) << c.name;
        SndRelease(&m);
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FileSound, UnusableInputFilesAreRefusedNamingTheFile) {
    WriteFile(Path("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, std::vector<int16_t>(400));
    WriteFile(Path("cd.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, std::vector<int16_t>(400));
    struct Case {
        const char* name;
        int code;
        const char* why;
    } cases[] = {
        {"missing.wav", FileSoundDevice::kCannotOpen, "cannot be read"},
        {"stereo.wav", FileSoundDevice::kNotMono, "2 channels"},
        {"cd.wav", FileSoundDevice::kWrongRate, "44100"},
    };
    for (const Case& c : cases) {
        FileSoundDevice dev;
        dev.SetInputFile(Path(c.name));
        // Each case has its own host; with a shared one the boxes would add up and the size check
        // below would fail from the second case on.
        RecordingHost h;
        SndModem m;
        SndInit(&m, &h, &st, 10, nullptr, &dev, nullptr);
        EXPECT_EQ(SndOpenInput(&m), 0) << c.name;
        ASSERT_EQ(h.boxes.size(), 1u);
        EXPECT_EQ(h.boxes[0].text, "Cannot open sound input\r\nError code: " + std::to_string(c.code));
        EXPECT_NE(dev.LastError().find(Path(c.name)), std::string::npos) << dev.LastError();
        EXPECT_NE(dev.LastError().find(c.why), std::string::npos) << dev.LastError();
        SndRelease(&m);
    }
}

TEST_F(FileSound, OutputIntoAMissingFolderIsRefused) {
    FileSoundDevice dev;
    dev.SetOutputFile(Path("no/such/dir/tx.wav"));
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    // The refusal comes from the open itself, before any sample has been handed over.
    EXPECT_EQ(SndOpenOutput(&snd, 0), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Cannot open sound output\r\nError code: 2");
    EXPECT_NE(dev.LastError().find("tx.wav"), std::string::npos);
    SndRelease(&snd);
}

TEST_F(FileSound, SampleVectorInputAndOutputAcrossTwoOpens) {
    FileSoundDevice dev;
    dev.SetInputSamples(std::vector<int16_t>(2000 * 3, 5));
    dev.SetOutputFile(Path("two.wav"));
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(SndOpenOutput(&snd, 1), 1);
        std::vector<int16_t> s(3000, 2000);
        // 3000 samples are one and a half buffers, so each round depends on SndFlushOutput to send
        // the half-filled one.
        SndOutputSamples(&snd, s.data(), 3000);
        SndFlushOutput(&snd);
        while (SndPumpEvents(&snd) > 0) {}
    }
    EXPECT_TRUE(snd.InputDevice) << "the input reopened after the burst";
    EXPECT_TRUE(dev.InputExhausted());
    SndRelease(&snd);
    EXPECT_TRUE(dev.FinishOutput());
    SF_INFO info{};
    // Both bursts of 3000 are in one file: the second open neither started it afresh nor padded
    // the partial buffers, which would have given 3000 or 8000.
    EXPECT_EQ(ReadFile(Path("two.wav"), &info).size(), 6000u);
}

}  // namespace
}  // namespace mt::test
