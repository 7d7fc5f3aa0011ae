// marrowtone-cli skim run as an operator runs it: a WAV of a test band in, spot
// lines out; bad input refused with the range or passed with no spots.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>
#include <sstream>

#include "cli/cli_runner.h"
#include "platform/backends/wav_writer.h"
#include "test_band.h"

namespace mt::skim {
namespace {

// Drops the newlines. Empty output gives an empty vector, while a blank line counts as an entry,
// so the size checks below also notice stray empty lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// A failed write is reported with EXPECT because gtest's ASSERT macros return without a value and
// so compile only in void functions. The rate must be the one the samples were made at.
std::string WriteBand(const test::TempDir& dir, const std::string& name, const std::vector<int16_t>& s,
                      int rate = 8000) {
    std::string error, path = dir.File(name);
    EXPECT_TRUE(cli::WriteWavFile(path, s, rate, &error)) << error;
    return path;
}

// Audio frequencies in Hz, at least 600 Hz apart, with staggered starts. At 0 dB each station is 5
// dB (RTTY) to 11 dB (BPSK31) above its ThresholdDb, so a missing spot is not down to a marginal
// signal.
const std::vector<test::TestStation> kFour = {
    {SignalKind::Bpsk31, 700, 0, "K1ABC", 0.5, ""},
    {SignalKind::Bpsk63, 1300, 0, "DL2XYZ", 1.0, ""},
    {SignalKind::Rtty, 2100, 0, "G4KLM", 0.7, ""},
    {SignalKind::Cw, 3000, 0, "JA1QRS", 0.3, ""},
};

TEST(SkimCli, ClusterLinesAndJson) {
    test::TempDir dir;
    const std::string wav = WriteBand(dir, "band.wav", test::MakeBand(kFour, 40, 3));
    // The dial frequency is added to the audio frequency: 14070 kHz plus 700 Hz must be reported
    // as 14070.7. The call is given in lower case and expected in upper case in the spot lines.
    auto r = test::RunCli({"skim", wav, "--dial-khz", "14070", "--mycall", "n0xyz"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Exactly one line per station: each CQ holds its call three times, and those repeats must not
    // become further spots.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // Groups: 1 is the frequency in kHz, 2 the call, 3 the mode, 4 the speed unit. SNR, speed and
    // time are checked for form only, since their values are not fixed here.
    const std::regex form(R"(DX de N0XYZ-#: (\d+\.\d) (\S+) (BPSK31|BPSK63|RTTY|CW) -?\d+ dB \d+ (WPM|BPS) CQ \d{4}Z)");
    const struct {
        const char* call;
        const char* mode;
        double khz;
        const char* unit;
    } want[] = {{"K1ABC", "BPSK31", 14070.7, "BPS"},
                {"DL2XYZ", "BPSK63", 14071.3, "BPS"},
                {"G4KLM", "RTTY", 14072.1, "BPS"},
                {"JA1QRS", "CW", 14073.0, "WPM"}};
    for (const auto& w : want) {
        bool found = false;
        for (const std::string& l : lines) {
            std::smatch m;
            // The form is checked before the call is compared, so a malformed line fails the test
            // whichever station it belongs to.
            ASSERT_TRUE(std::regex_match(l, m, form)) << l;
            if (m[2] != w.call) continue;
            found = true;
            EXPECT_EQ(m[3], w.mode) << l;
            // Spots carry one decimal, so the tolerance accepts only the right tenth: 14070.8 for
            // the 700 Hz station is 0.1 off and fails. The extra 0.001 absorbs floating-point
            // error.
            EXPECT_NEAR(std::stod(m[1]), w.khz, 0.051) << l;
            EXPECT_EQ(m[4], w.unit) << l;
        }
        EXPECT_TRUE(found) << w.call << "\n" << r.out;
    }
    // The same recording with two of its four modes enabled, so the two PSK stations must
    // disappear from the output.
    r = test::RunCli({"skim", wav, "--json", "--modes", "rtty,cw"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> json = Lines(r.out);
    ASSERT_EQ(json.size(), 2u) << r.out;
    for (const std::string& l : json) {
        EXPECT_EQ(l.front(), '{');
        EXPECT_NE(l.find("\"text\":\""), std::string::npos) << l;
        EXPECT_TRUE(l.find("\"G4KLM\"") != std::string::npos || l.find("\"JA1QRS\"") != std::string::npos) << l;
    }
}

// A QSO's text without a calling pattern: no spot, though calls are in it.
TEST(SkimCli, QsoWithoutCallingPatternGivesNoSpot) {
    test::TempDir dir;
    // With a text given, the empty call is not used and no CQ is sent.
    const std::vector<test::TestStation> qso = {
        {SignalKind::Bpsk31, 1000, 3, "", 0.5, "K1ABC DE W2XYZ TNX FER CALL UR RST 599 K1ABC DE W2XYZ K "},
        {SignalKind::Rtty, 2000, 3, "", 0.5, "W2XYZ DE K1ABC K1ABC FB OM QTH BOSTON W2XYZ DE K1ABC KN "},
    };
    auto r = test::RunCli({"skim", WriteBand(dir, "qso.wav", test::MakeBand(qso, 30, 4))});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// Writes silence through libsndfile directly, because WriteBand has no channel count to set. It is
// void so that ASSERT_NE can stop it before a null handle is used.
void WriteFile(const std::string& path, int rate, int channels, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> zeros(size_t(frames) * size_t(channels), 0);
    // This call counts single samples, not frames: 1000 frames of 3 channels are 3000 items.
    sf_write_short(f, zeros.data(), sf_count_t(zeros.size()));
    sf_close(f);
}

TEST(SkimCli, BadInput) {
    test::TempDir dir;
    // Too short, silent, pure noise: no spots and success.
    std::vector<int16_t> noise(20 * 8000, 0);
    noise = test::MakeBand({}, 20, 9);
    // 800 samples are 0.1 s. The last entry is five seconds of zeros at 48000 samples/s, which
    // takes the no-spots case through a second sample rate.
    for (const std::string& wav :
         {WriteBand(dir, "short.wav", std::vector<int16_t>(800, 0)),
          WriteBand(dir, "silent.wav", std::vector<int16_t>(10 * 8000, 0)), WriteBand(dir, "noise.wav", noise),
          WriteBand(dir, "noise48.wav", std::vector<int16_t>(48000 * 5, 0), 48000)}) {
        auto r = test::RunCli({"skim", wav});
        EXPECT_EQ(r.exit_code, 0) << wav << r.err;
        EXPECT_EQ(r.out, "") << wav;
    }
    // A rate or channel count the skimmer cannot take: refused with the range.
    const struct {
        int rate, channels;
        const char* says;
    } refused[] = {{4000, 1, "8000..192000"}, {384000, 1, "8000..192000"}, {8000, 3, "1..2"}};
    for (const auto& c : refused) {
        // The same name is used on each pass; opening for writing replaces the previous file.
        const std::string path = dir.File("odd.wav");
        WriteFile(path, c.rate, c.channels, 1000);
        auto r = test::RunCli({"skim", path});
        EXPECT_EQ(r.exit_code, 2) << c.rate;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("odd.wav"), std::string::npos) << r.err;
    }
    // A file that cannot be opened exits with 1, unlike the 2 for a refused format or option.
    auto r = test::RunCli({"skim", dir.File("missing.wav")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("missing.wav"), std::string::npos) << r.err;
    // Options out of range: usage errors naming the value.
    // {option, value, what the message names}
    const std::vector<std::vector<std::string>> bad = {
        {"--modes", "BPSK31,OLIVIA", "OLIVIA"}, {"--dial-khz", "nan", "nan"},      {"--dial-khz", "-1", "-1"},
        {"--mycall", "N0 XYZ", "N0 XYZ"},       {"--listen", "host:7300", "host"}, {"--threads", "0", "0"}};
    for (const auto& b : bad) {
        // Uses silent.wav written by the first loop, which must therefore run earlier. That file
        // alone exits with 0, so the 2 comes from the option.
        r = test::RunCli({"skim", dir.File("silent.wav"), b[0], b[1]});
        EXPECT_EQ(r.exit_code, 2) << b[0] << " " << b[1];
        EXPECT_NE(r.err.find(b[2]), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mt::skim
