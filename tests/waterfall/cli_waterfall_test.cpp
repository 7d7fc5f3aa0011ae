// The CLI's waterfall picture of a recording, written and read back as PNG.
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/cli/cmd_waterfall.h"
#include "apps/cli/commands.h"
#include "waterfall/waterfall_tables.h"

namespace mt::cli {

// The command's error report, recorded instead of printed.
std::string g_failure;
// Returns the code unchanged, so a caller can report and return in one expression. Each call
// overwrites the previous message.
int Fail(int code, const std::string& message) {
    g_failure = message;
    return code;
}

namespace {

// Owns a fresh folder for one test. A copy would remove the same folder a second time, so keep a
// single object per test.
struct TempDir {
    TempDir() {
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/waterfall-cli-XXXXXX";
        path = mkdtemp(pattern);
    }
    // Also runs when an ASSERT ends the test early, because that is a plain return from the test
    // body.
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Names come in whatever order readdir gives, so sort before comparing. A folder that cannot
    // be opened gives an empty list.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    std::string path;
};

// A tone of `hz` on every channel of a 16-bit WAV.
void WriteTone(const std::string& path, int rate, int channels, double seconds, double hz) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // Returns from this helper only, which has to be void for that; the calling test goes on.
    ASSERT_TRUE(f);
    const int frames = int(seconds * rate);
    // Samples are interleaved: with two channels, frame 3 fills elements 6 and 7.
    std::vector<short> x(size_t(frames) * size_t(channels));
    for (int t = 0; t < frames; ++t)
        for (int c = 0; c < channels; ++c)
            x[size_t(t * channels + c)] = short(std::lround(8000 * std::cos(2 * M_PI * hz * t / rate)));
    // The length is in frames, not samples, so it is not multiplied by the channel count.
    sf_writef_short(f, x.data(), frames);
    sf_close(f);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Red goes in the low byte to match the palette entries: bytes 248, 8, 0 give 0x0008F8. The
    // caller keeps x and y inside the picture.
    uint32_t At(int x, int y) const {  // 0x00BBGGRR
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
};

bool ReadPng(const std::string& path, Picture* pic) {
    // libpng's simplified reader needs a zeroed structure with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must precede PNG_IMAGE_SIZE, which depends on the format: at three bytes per pixel, 1024 by
    // 20 takes 61440 bytes.
    image.format = PNG_FORMAT_RGB;
    pic->width = int(image.width);
    pic->height = int(image.height);
    pic->rgb.resize(PNG_IMAGE_SIZE(image));
    // Stride 0 means rows without padding, as At() assumes.
    return png_image_finish_read(&image, nullptr, pic->rgb.data(), 0, nullptr) != 0;
}

TEST(WaterfallCommand, DrawsTheRecordingAndTheMarks) {
    TempDir dir;
    // 8000/s: one second gives (8000 - 2048) / 1024 + 1 = 6 lines at the default zoom and speed.
    WriteTone(dir.File("tone.wav"), 8000, 1, 1.0, 1000);
    WaterfallOptions o;
    o.in = dir.File("tone.wav");
    o.out = dir.File("tone.png");
    o.channels = {"OLIVIA@1000", "BPSK31@2500"};
    ASSERT_EQ(RunWaterfall(o), kExitOk) << g_failure;
    Picture pic;
    ASSERT_TRUE(ReadPng(o.out, &pic));
    EXPECT_EQ(pic.width, 1024);
    EXPECT_EQ(pic.height, 6 + 14);
    // The palette entry of a pixel (the last of equal colours: the ramps share their joints).
    auto entry = [&](int x, int y) {
        // Stays -1 for a colour outside the palette, so such a pixel never beats a palette colour.
        int e = -1;
        for (int i = 0; i < kWaterfallPaletteSize; ++i)
            if (kWaterfallPalette.v[i] == pic.At(x, y)) e = i;
        return e;
    };
    // The strict comparison keeps the leftmost of equal pixels, so a row of one flat colour gives
    // 0 and fails.
    for (int y = 0; y < 6; ++y) {
        int best = 0;
        for (int x = 1; x < pic.width; ++x)
            if (entry(x, y) > entry(best, y)) best = x;
        EXPECT_EQ(best, 256) << "row " << y;  // 1000 Hz at 3.90625 Hz per pixel
    }
    const int top = pic.height - 14;
    EXPECT_EQ(pic.At(256, top), kWaterfallWhite);                // the active channel's triangle
    // Half the band is 250 Hz, and 250 / 3.90625 = 64 pixels left of the centre.
    EXPECT_EQ(pic.At(256 - 64, pic.height - 2), kWaterfallRed);  // OLIVIA's 500 Hz band, lower edge
    EXPECT_EQ(pic.At(640, pic.height - 1), kWaterfallWhite);     // channel 1's box at 2500 Hz
    EXPECT_EQ(pic.At(5, top + 1), kWaterfallWhite);              // the left arrow
    std::vector<std::string> entries = dir.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"tone.png", "tone.wav"}));  // no temporary file left
}

TEST(WaterfallCommand, ConvertsOtherRatesAndHonoursTheOptions) {
    TempDir dir;
    WriteTone(dir.File("tone48.wav"), 48000, 2, 2.0, 1000);
    WaterfallOptions o;
    o.in = dir.File("tone48.wav");
    o.out = dir.File("finest.png");
    o.zoom = 3;
    o.speed = 0;
    o.no_avc = true;
    // The range counts here because AVC is off.
    o.range_db = 0;
    ASSERT_EQ(RunWaterfall(o), kExitOk) << g_failure;
    Picture pic;
    ASSERT_TRUE(ReadPng(o.out, &pic));
    EXPECT_EQ(pic.width, 4096);
    // 16000 samples in windows of 8192 every 2048: 4 lines (the converter may
    // give a few samples less).
    EXPECT_GE(pic.height - 14, 3);
    // A fifth line would need 8192 + 4 * 2048 = 16384 samples, more than two seconds give at
    // 8000/s.
    EXPECT_LE(pic.height - 14, 4);
    // A pixel is 8000 / 8192 Hz wide here, which puts 1000 Hz at 1024. Pixel 3000 is near 2930 Hz,
    // far from the tone, and stays black.
    EXPECT_EQ(pic.At(1024, 0), kWaterfallPalette.v[186]);  // 1000 Hz; range 0: a sharp threshold
    EXPECT_EQ(pic.At(3000, 0), kWaterfallPalette.v[0]);
}

TEST(WaterfallCommand, BadInputIsReportedAndLeavesNoFile) {
    TempDir dir;
    // 800 samples, fewer than the 2048 of one window.
    WriteTone(dir.File("short.wav"), 8000, 1, 0.1, 1000);
    WriteTone(dir.File("tone.wav"), 8000, 1, 1.0, 1000);
    {
        FILE* f = std::fopen(dir.File("text.wav").c_str(), "w");
        std::fputs("not a sound file", f);
        std::fclose(f);
    }
    // `names` is text the error report must contain; `what` only labels a failed check.
    struct Case {
        const char* what;
        std::string in, out;
        std::vector<std::string> channels;
        int zoom;
        int code;
        std::string names;
    };
    // Bad files expect the runtime code and bad options the usage code. The option rows use a good
    // recording and a writable target, so only the option can be at fault.
    const Case cases[] = {
        {"missing file", dir.File("none.wav"), dir.File("a.png"), {}, 1, kExitRuntime, dir.File("none.wav")},
        {"not a sound file", dir.File("text.wav"), dir.File("a.png"), {}, 1, kExitRuntime, dir.File("text.wav")},
        {"shorter than one line", dir.File("short.wav"), dir.File("a.png"), {}, 1, kExitRuntime, dir.File("short.wav")},
        {"folder missing", dir.File("tone.wav"), dir.File("no/a.png"), {}, 1, kExitRuntime, dir.File("no/a.png")},
        {"unknown mode", dir.File("tone.wav"), dir.File("a.png"), {"FOO@1000"}, 1, kExitUsage, "FOO"},
        {"frequency out of range", dir.File("tone.wav"), dir.File("a.png"), {"PSK@5000"}, 1, kExitUsage, "5000"},
        {"zoom out of range", dir.File("tone.wav"), dir.File("a.png"), {}, 4, kExitUsage, "--zoom 4"},
        {"eleven channels", dir.File("tone.wav"), dir.File("a.png"), std::vector<std::string>(11, "PSK@1000"), 1,
         kExitUsage, "ten"},
    };
    for (const Case& c : cases) {
        WaterfallOptions o;
        o.in = c.in;
        o.out = c.out;
        o.channels = c.channels;
        o.zoom = c.zoom;
        // Without this, a case that reports nothing could pass on the message of the case before.
        g_failure.clear();
        EXPECT_EQ(RunWaterfall(o), c.code) << c.what;
        EXPECT_NE(g_failure.find(c.names), std::string::npos) << c.what << ": " << g_failure;
    }
    std::vector<std::string> left = dir.Entries();
    EXPECT_EQ(left.size(), 3u);  // the three recordings: no picture, no temporary file
    // The count alone would miss a picture that took the place of a recording.
    for (const std::string& name : left) EXPECT_NE(name.find(".wav"), std::string::npos) << name;

    // A picture that cannot be written (a folder in its place) leaves the folder as it was.
    ASSERT_EQ(mkdir(dir.File("taken.png").c_str(), 0755), 0);
    WaterfallOptions o;
    o.in = dir.File("tone.wav");
    o.out = dir.File("taken.png");
    EXPECT_EQ(RunWaterfall(o), kExitRuntime);
    EXPECT_NE(g_failure.find(o.out), std::string::npos) << g_failure;
    // Three recordings and the folder; a leftover temporary file would make five.
    EXPECT_EQ(dir.Entries().size(), 4u);
}

}  // namespace
}  // namespace mt::cli
