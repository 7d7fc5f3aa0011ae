// Recordings at other rates than the card's: the reader's rate converter must
// not cost the receivers anything. A noisy 8000 samples/s over is raised to a
// user's rate by a far more precise converter than the reader's and written as
// WAV or FLAC; decoding it must give the same text, with the same number of
// errors near the receiver's threshold, as decoding the 8000 samples/s file.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "headless/channel_sim.h"
#include "platform/backends/audio_files.h"

namespace mt::test {
namespace {

// The 8000 samples/s recording at `rate` on `channels` equal channels.
bool WriteRaised(const std::string& wav8k, const std::string& path, int format, int rate, int channels) {
    std::vector<int16_t> s8k;
    std::string error;
    if (!cli::ReadSoundFile(wav8k, 8000, &s8k, &error)) return false;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, 0);
    q.passband_end = 0.995;  // up to 3980 Hz of the 8000 samples/s over
    std::vector<float> up(size_t(double(s8k.size()) * rate / 8000) + 16);
    size_t done = 0;
    if (soxr_oneshot(8000, rate, 1, s8k.data(), s8k.size(), nullptr, up.data(), up.size(), &done, &io, &q, nullptr))
        return false;
    std::vector<float> frames;
    for (size_t i = 0; i < done; ++i)
        for (int c = 0; c < channels; ++c) frames.push_back(up[i]);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // overshoot of a full-scale over
    sf_writef_float(f, frames.data(), sf_count_t(done));
    sf_close(f);
    return true;
}

// Characters inserted, dropped or changed between what was sent and received.
size_t Errors(const std::string& sent, const std::string& got) {
    return EditDistance(std::u16string(sent.begin(), sent.end()), std::u16string(got.begin(), got.end()));
}

TEST(CliFileRates, ConvertedRecordingsDecodeAsTheOriginal) {
    TempDir dir;
    const std::string text = "CQ CQ DE M0ABC M0ABC PSE K RST 599 NAME JO QTH LEEDS 73 ";
    struct Case {
        const char* mode;  // as --mode and in --channel
        int freq;
        double snr;  // dB in 2500 Hz: clean above 20, near the receiver's threshold below 0
        int rate, channels, format;
        size_t before;  // errors in the converted file with the reader's previous converter (sinc, best)
    } cases[] = {
        {"BPSK31", 1500, 30, 48000, 2, SF_FORMAT_FLAC, 1},  {"BPSK31", 1500, -12, 48000, 2, SF_FORMAT_FLAC, 10},
        {"BPSK31", 1500, -12, 44100, 1, SF_FORMAT_WAV, 14}, {"BPSK31", 3850, -10, 48000, 1, SF_FORMAT_WAV, 3},
        {"BPSK31", 1500, -12, 11025, 1, SF_FORMAT_WAV, 12}, {"RTTY", 1500, -5, 48000, 2, SF_FORMAT_FLAC, 7},
        {"RTTY", 1500, -5, 22050, 1, SF_FORMAT_WAV, 7},     {"CW", 800, -8, 96000, 1, SF_FORMAT_WAV, 15},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.mode) + " at " + std::to_string(c.snr) + " dB, " + std::to_string(c.rate) + " samples/s";
        const std::string base = dir.File("base.wav"),
                          raised = dir.File(c.format == SF_FORMAT_FLAC ? "r.flac" : "r.wav");
        ASSERT_EQ(RunCli({"encode", "--mode", c.mode, "--freq", std::to_string(c.freq), "--snr", std::to_string(c.snr),
                          "--seed", "7", "--text", text + text, "--out", base})
                      .exit_code,
                  0);
        ASSERT_TRUE(WriteRaised(base, raised, c.format, c.rate, c.channels)) << what;
        const std::string channel = std::string(c.mode) + "@" + std::to_string(c.freq);
        CliResult direct = RunCli({"decode", "--channel", channel, base});
        CliResult converted = RunCli({"decode", "--channel", channel, raised});
        ASSERT_EQ(converted.exit_code, 0) << what << "\n" << converted.err;
        const size_t e_direct = Errors(text + text, direct.out), e_converted = Errors(text + text, converted.out);
        if (c.snr > 20) { EXPECT_EQ(converted.out, direct.out) << what; }
        // Near the threshold the same noise gives the same errors, give or take the
        // one a different rounding can tip.
        EXPECT_LE(e_converted, std::max(e_direct, c.before) + 1)
            << what << ": " << e_direct << " errors at 8000, " << e_converted << " converted\n"
            << direct.out << "\n"
            << converted.out;
        std::printf("%-32s errors: %zu at 8000, %zu converted\n", what.c_str(), e_direct, e_converted);
    }
}

}  // namespace
}  // namespace mt::test
