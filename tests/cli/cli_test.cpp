// marrowtone-cli as scripts use it: listing, usage errors, runtime errors, and
// text through encode and decode files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_runner.h"
#include "common/modes.h"

namespace mt::test {
namespace {

// Each command runs in a child process and is judged by its exit code, its printed text and the
// files it leaves: 0 is success, 1 a failure at run time such as a missing file, 2 a refused
// command line. The round-trip tests hand a WAV from an encode call to a decode call, so a fault
// on either side shows as changed text. ReadWav and WriteWav serve the tests that rearrange or
// make up samples themselves. The listing is compared with ModeTable and SubmodeTable, so new
// entries are covered without a change here.
TEST(CliModes, ListsEveryModeAndSubmode) {
    CliResult r = RunCli({"modes"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int m = 0; m < kModeCount; ++m) EXPECT_NE(r.out.find(ModeTable()[m].name), std::string::npos);
    for (int s = 0; s < kSubmodeCount; ++s) {
        // The number, two spaces and the name are matched as one string, so a change to the layout
        // of the listing has to be made here too.
        EXPECT_NE(r.out.find(std::to_string(SubmodeTable()[s].number) + "  " + SubmodeTable()[s].name),
                  std::string::npos)
            << SubmodeTable()[s].name;
    }
}

TEST(CliUsage, HelpVersionAndUnknownCommands) {
    EXPECT_EQ(RunCli({"--help"}).exit_code, 0);
    CliResult v = RunCli({"--version"});
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_NE(v.out.find("marrowtone-cli"), std::string::npos);
    // The empty list runs the CLI without arguments, which is a usage error like the other two.
    for (auto args : std::vector<std::vector<std::string>>{{"frobnicate"}, {"modes", "--loud"}, {}}) {
        CliResult r = RunCli(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("usage: marrowtone-cli"), std::string::npos) << r.err;
    }
}

// The message only has to contain the names string, so its wording may change as long as it still
// points at the bad value, the option, the file or the allowed range.
struct BadInput {
    std::vector<std::string> args;
    int exit_code;
    const char* names;  // the message must name this
};

TEST(CliErrors, BadInputNamesTheProblemAndLeavesNoFile) {
    TempDir dir;
    std::string out = dir.File("out.wav");
    std::string junk = dir.File("junk.wav");
    // Readable, but not sound. Where a case pairs it with a bad option the expected exit code is
    // 2, so options must be refused before the contents matter; only the plain decode of this file
    // fails with 1.
    std::ofstream(junk) << "this is not a sound file";
    std::vector<std::string> eleven;
    eleven.push_back("decode");
    // Eleven channels at 500, 600 and so on to 1500 Hz, each valid by itself, so their number is
    // the only thing wrong with the options.
    for (int i = 0; i < 11; ++i) eleven.insert(eleven.end(), {"--channel", "BPSK31@" + std::to_string(500 + 100 * i)});
    eleven.push_back(junk);
    // The ranges expected for wide signals keep half the width clear of 0 and 4000 Hz: 500 Hz on
    // each side for a 1K submode gives 500..3500, and 250 Hz for 8-500 gives 250..3750.
    const BadInput cases[] = {
        {{"encode", "--mode", "PSK99", "--text", "x", "--out", out}, 2, "PSK99"},
        {{"encode", "--mode", "PSK", "--submode", "BPSK42", "--text", "x", "--out", out}, 2, "BPSK42"},
        {{"encode", "--mode", "RTTY", "--submode", "BPSK31", "--text", "x", "--out", out}, 2, "BPSK31"},
        {{"encode", "--mode", "BPSK31", "--freq", "50", "--text", "x", "--out", out}, 2, "50"},
        {{"encode", "--mode", "BPSK31", "--freq", "3901", "--text", "x", "--out", out}, 2, "3901"},
        {{"encode", "--mode", "BPSK31", "--freq", "12x", "--text", "x", "--out", out}, 2, "12x"},
        {{"encode", "--mode", "BPSK31", "--volume", "0", "--text", "x", "--out", out}, 2, "--volume"},
        {{"encode", "--mode", "BPSK31", "--out", out}, 2, "--text"},
        {{"encode", "--mode", "BPSK31", "--text-file", dir.File("missing.txt"), "--out", out}, 1, "missing.txt"},
        {{"encode", "--mode", "BPSK31", "--text", "x", "--out", dir.File("no/such/dir/x.wav")}, 1, "x.wav"},
        {{"decode", dir.File("missing.wav")}, 1, "missing.wav"},
        {{"decode", junk}, 1, "junk.wav"},
        {{"decode", "--channel", "BPSK31", junk}, 2, "BPSK31"},
        {{"decode", "--channel", "QAM64@1500", junk}, 2, "QAM64"},
        {{"decode", "--channel", "BPSK31@4000", junk}, 2, "4000"},
        {{"decode", "--channel", "BPSK31@1e3", junk}, 2, "1e3"},
        {{"decode", "--sync", "warp", junk}, 2, "warp"},
        {eleven, 2, "ten"},
        // Numbers that are no numbers, or out of range: refused with the range.
        {{"bench", "--seconds", "nan"}, 2, "1..3600"},
        {{"encode", "--mode", "BPSK31", "--snr", "-100", "--text", "x", "--out", out}, 2, "-30..60"},
        {{"encode", "--mode", "BPSK31", "--snr", "nan", "--text", "x", "--out", out}, 2, "-30..60"},
        {{"encode", "--mode", "BPSK31", "--snr", "-inf", "--text", "x", "--out", out}, 2, "-30..60"},
        {{"demo", "--snr", "inf"}, 2, "-30..60"},
        // A signal that crosses the passband's edge: the usable range is named.
        {{"encode", "--mode", "OLIVIA", "--submode", "32-1K", "--freq", "3900", "--text", "x", "--out", out},
         2,
         "500..3500"},
        {{"encode", "--mode", "RTTYM", "--submode", "16-1K", "--freq", "3900", "--text", "x", "--out", out},
         2,
         "500..3500"},
        {{"decode", "--channel", "CONTESTIA:16-1K@3900", junk}, 2, "500..3500"},
        {{"decode", "--channel", "OLIVIA:8-500@3900", junk}, 2, "250..3750"},
        // Modes and options that cannot do what was asked.
        {{"encode", "--mode", "AX25", "--text", "x", "--out", out}, 2, "AX25"},
        {{"encode", "--mode", "BPSK31", "--wpm", "20", "--text", "x", "--out", out}, 2, "--wpm"},
        {{"decode", "--rsid-range", "250", junk}, 2, "--rsid-range"},
        {{"decode", "--rsid-continuous", junk}, 2, "--rsid-continuous"},
        {{"encode", "--mode", "4-250", "--text", "x", "--out", out}, 2, "OLIVIA, CONTESTIA, RTTYM"},
        {{"decode", "--channel", "1tps@1500", junk}, 2, "THROB, THROBX"},
        // Text input that is not a text file.
        {{"encode", "--mode", "BPSK31", "--text-file", dir.path, "--out", out}, 1, "folder"},
        {{"encode", "--mode", "BPSK31", "--text-file", "/dev/zero", "--out", out}, 1, "not a regular file"},
    };
    for (const BadInput& c : cases) {
        CliResult r = RunCli(c.args);
        std::string cmd;
        for (const auto& a : c.args) cmd += a + " ";
        EXPECT_EQ(r.exit_code, c.exit_code) << cmd << "\n" << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << cmd << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') <= 2, true) << r.err;
        // Looked at after each case, so the first command that leaves a file, even a partly
        // written one, is the first to be named.
        EXPECT_FALSE(std::filesystem::exists(out)) << cmd;
    }
    // Nothing but the junk file is left behind (no temporary files either).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(CliRoundTrip, TextFromStdinAndRepeatableNoise) {
    TempDir dir;
    CliResult e =
        RunCli({"encode", "--mode", "BPSK31", "--text-file", "-", "--out", dir.File("a.wav")}, "hello from stdin");
    ASSERT_EQ(e.exit_code, 0) << e.err;
    // With the squelch open the receiver also reads the silence before the preamble
    // and may print a space for it; with the squelch on the text is exact.
    CliResult d = RunCli({"decode", "--squelch", "50", dir.File("a.wav")});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_EQ(d.out, "hello from stdin\n");

    // Two runs with the same text, SNR and seed must give identical files; noise that also
    // depended on the time or the process would differ between them.
    for (const char* name : {"n1.wav", "n2.wav"})
        ASSERT_EQ(
            RunCli({"encode", "--mode", "BPSK31", "--text", "x", "--snr", "3", "--seed", "7", "--out", dir.File(name)})
                .exit_code,
            0);
    std::ifstream a(dir.File("n1.wav"), std::ios::binary), b(dir.File("n2.wav"), std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
}

std::string PrintableAscii() {
    std::string s;
    // From the space, 32, to the tilde, 126: 95 characters. The loop must stop below 127, since a
    // signed char cannot go past it and c <= 127 would hold forever.
    for (char c = 32; c < 127; ++c) s.push_back(c);
    return s;
}

TEST(CliRoundTrip, EveryPskSubmodeCarriesPrintableAsciiExactly) {
    TempDir dir;
    // The text begins with a space, so a decoder that trimmed it or printed a stray one before it
    // would fail the comparison.
    const std::string text = PrintableAscii();
    for (const char* sub : {"BPSK31", "BPSK63", "BPSK125", "QPSK31", "PSK63F", "PSK125F"}) {
        for (int hz : {1000, 2300}) {
            std::string wav = dir.File(std::string(sub) + ".wav");
            CliResult e = RunCli({"encode", "--mode", "PSK", "--submode", sub, "--freq", std::to_string(hz), "--text",
                                  text, "--out", wav});
            ASSERT_EQ(e.exit_code, 0) << sub << " " << e.err;
            CliResult d = RunCli(
                {"decode", "--squelch", "50", "--channel", std::string("PSK:") + sub + "@" + std::to_string(hz), wav});
            ASSERT_EQ(d.exit_code, 0) << d.err;
            EXPECT_EQ(d.out, text + "\n") << sub << " at " << hz << " Hz";
        }
    }
}

TEST(CliRoundTrip, QpskReversedOnBothSides) {
    TempDir dir;
    std::string wav = dir.File("q.wav");
    // In QPSK the direction of a quarter turn in phase carries data, and a reversed sideband swaps
    // the two directions. With both sides reversed the swaps cancel.
    ASSERT_EQ(RunCli({"encode", "--mode", "QPSK31", "--reverse", "--text", "upper SIDEBAND", "--out", wav}).exit_code,
              0);
    EXPECT_EQ(RunCli({"decode", "--reverse", "--channel", "QPSK31@1500", wav}).out, "upper SIDEBAND\n");
}

TEST(CliDecode, SeveralChannelsPrintUnderHeadings) {
    TempDir dir;
    std::string wav = dir.File("b.wav");
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK63", "--freq", "1200", "--text", "on 1200", "--out", wav}).exit_code, 0);
    // Channels are numbered from 0 in the order of the options. Nothing is sent at 2000 Hz, yet
    // channel 1 keeps its heading, and the short form BPSK31 is printed with its mode in front.
    CliResult d =
        RunCli({"decode", "--squelch", "50", "--channel", "PSK:BPSK63@1200", "--channel", "BPSK31@2000", wav});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_NE(d.out.find("--- channel 0: PSK BPSK63 @ 1200 Hz ---\non 1200\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("--- channel 1: PSK BPSK31 @ 2000 Hz ---\n"), std::string::npos) << d.out;
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

TEST(CliRsid, IdentificationSwitchesTheChannelAndIsReported) {
    TempDir dir;
    std::string wav = dir.File("r.wav");
    ASSERT_EQ(
        RunCli({"encode", "--mode", "BPSK63", "--freq", "1234", "--rsid", "--text", "after the burst", "--out", wav})
            .exit_code,
        0);
    // The channel starts in another mode, 266 Hz above the signal, so the text can appear only
    // once RSID has moved it.
    CliResult d = RunCli({"decode", "--rsid", "--channel", "RTTY@1500", wav});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    // The prefix 123 accepts 1230 to 1239 Hz, as the frequency is measured and may be a few hertz
    // from 1234.
    EXPECT_NE(d.err.find("RSID: PSK BPSK63 at 123"), std::string::npos) << d.err;
    EXPECT_NE(d.out.find("after the burst"), std::string::npos) << d.out;
    // Outside a +-250 Hz search range around 2500 Hz the burst is not seen.
    CliResult far = RunCli({"decode", "--rsid", "--rsid-range", "250", "--channel", "RTTY@2500", wav});
    EXPECT_EQ(far.err.find("RSID:"), std::string::npos) << far.err;
}

TEST(CliRates, ElevenKilohertzAndClockCorrectionsRoundTrip) {
    TempDir dir;
    struct Case {
        // Options added to each side, and they have to match. A sender's clock correction of 300
        // ppm, 2.4 samples/s at 8000, is made up for by the same value at the receiver.
        std::vector<std::string> encode, decode;
    } cases[] = {
        {{"--rate", "11025"}, {"--rate", "11025"}},
        {{"--tx-ppm", "300"}, {"--rx-ppm", "300"}},
        {{"--rate", "11025", "--tx-ppm", "-250"}, {"--rate", "11025", "--rx-ppm", "-250"}},
    };
    for (const Case& c : cases) {
        std::string wav = dir.File("x.wav");
        std::vector<std::string> e = {"encode", "--mode", "BPSK31", "--text", "rate check", "--out", wav};
        e.insert(e.end(), c.encode.begin(), c.encode.end());
        ASSERT_EQ(RunCli(e).exit_code, 0);
        std::vector<std::string> d = {"decode", "--squelch", "50"};
        d.insert(d.end(), c.decode.begin(), c.decode.end());
        d.push_back(wav);
        // The failure message reads two encode strings, so a new row needs at least that many.
        EXPECT_EQ(RunCli(d).out, "rate check\n") << c.encode[0] << " " << c.encode[1];
    }
}

}  // namespace
}  // namespace mt::test

#include <sndfile.h>

namespace mt::test {
namespace {

std::vector<short> ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // One short per frame fits mono files only, which is what the CLI writes; sf_read_short counts
    // single samples, not frames.
    std::vector<short> s(size_t(info.frames));
    if (f) {
        sf_read_short(f, s.data(), info.frames);
        sf_close(f);
    }
    return s;
}

// Rate, channel count and format are those the CLI writes by default, so samples from ReadWav can
// be joined and written back unconverted. An empty vector gives a WAV with a header and no
// samples.
void WriteWav(const std::string& path, const std::vector<short>& s) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_write_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
}

// Three overs in different modes, each announced by RSID, one after the other in
// one recording: with continuous RSID reception one channel follows all of them.
TEST(CliRsid, FollowsSeveralAnnouncedTransmissionsInOneFile) {
    TempDir dir;
    struct Over {
        std::vector<std::string> mode;
        const char* freq;
        const char* text;
        // Ends before the frequency, which the receiver measures and may report slightly off.
        const char* announced;
    } overs[] = {
        {{"--mode", "BPSK31"}, "1000", "first over in bpsk", "RSID: PSK BPSK31 at "},
        {{"--mode", "MFSK16"}, "1500", "second over in mfsk", "RSID: MFSK16 at "},
        {{"--mode", "OLIVIA", "--submode", "8-500"}, "2000", "third over in olivia", "RSID: OLIVIA 8-500 at "},
    };
    std::vector<short> band(8000, 0);
    for (const Over& o : overs) {
        // No --rate is given, so each over has the default 8000 samples/s that WriteWav puts on
        // the joined recording.
        std::vector<std::string> args = {"encode", "--rsid", "--freq", o.freq,
                                         "--text", o.text,   "--out",  dir.File("o.wav")};
        args.insert(args.end(), o.mode.begin(), o.mode.end());
        ASSERT_EQ(RunCli(args).exit_code, 0);
        std::vector<short> s = ReadWav(dir.File("o.wav"));
        band.insert(band.end(), s.begin(), s.end());
        // 12 s, or 96000 samples, follow each over, the last one too. Without them the next burst
        // could move the channel before the late text is out.
        band.insert(band.end(), 12 * 8000, 0);  // the slowest receiver prints late
    }
    WriteWav(dir.File("band.wav"), band);
    // None of the overs is in RTTY, so all three texts depend on the channel being switched.
    CliResult d = RunCli({"decode", "--rsid", "--rsid-continuous", "--channel", "RTTY@1500", dir.File("band.wav")});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    size_t at = 0;
    for (const Over& o : overs) {
        // Each search starts at the announcement found before it, so they must be reported in the
        // order sent. When one is missing, the position stays put and the later ones are still
        // looked for.
        size_t line = d.err.find(o.announced, at);
        EXPECT_NE(line, std::string::npos) << o.announced << "\n" << d.err;
        if (line != std::string::npos) at = line;
        EXPECT_NE(d.out.find(o.text), std::string::npos) << o.text << "\n" << d.out;
    }
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

// A recording as a user would bring it: FLAC, stereo, at another rate. Each of our
// samples is repeated, so the file is at 16000 samples/s with the same audio on
// both channels.
TEST(CliFiles, StereoFlacAtAnotherRateDecodes) {
    TempDir dir;
    ASSERT_EQ(
        RunCli({"encode", "--mode", "BPSK63", "--text", "stereo flac check", "--out", dir.File("m.wav")}).exit_code, 0);
    std::vector<short> mono = ReadWav(dir.File("m.wav"));
    std::vector<short> stereo;
    // Doubled once for the rate and once for the channels: one second of 8000 samples becomes
    // 32000 values, which are 16000 stereo frames.
    for (short s : mono)
        for (int k = 0; k < 4; ++k) stereo.push_back(s);  // two frames of two channels
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(dir.File("s.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // sf_writef_short counts frames, not single values, so the count is half the size of the
    // vector.
    sf_writef_short(f, stereo.data(), sf_count_t(stereo.size() / 2));
    sf_close(f);
    CliResult d = RunCli({"decode", "--squelch", "50", "--channel", "BPSK63@1500", dir.File("s.flac")});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_EQ(d.out, "stereo flac check\n");
}

TEST(CliFiles, TextFileEncodingsAndAnEmptyRecording) {
    TempDir dir;
    // UTF-16 little-endian with its byte-order mark, as the station's own files may be.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("wide text")) utf16 += std::string(1, c) + '\0';
    std::ofstream(dir.File("t16.txt"), std::ios::binary) << utf16;
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK31", "--text-file", dir.File("t16.txt"), "--out", dir.File("a.wav")})
                  .exit_code,
              0);
    EXPECT_EQ(RunCli({"decode", "--squelch", "50", dir.File("a.wav")}).out, "wide text\n");

    // A valid WAV without samples counts as a recording with nothing in it, not as an unreadable
    // file, so decode must succeed.
    WriteWav(dir.File("empty.wav"), {});
    CliResult e = RunCli({"decode", dir.File("empty.wav")});
    EXPECT_EQ(e.exit_code, 0) << e.err;

    // The output name is a folder: a runtime error, and the folder is left alone.
    std::filesystem::create_directory(dir.File("taken.wav"));
    CliResult t = RunCli({"encode", "--mode", "BPSK31", "--text", "x", "--out", dir.File("taken.wav")});
    // The command line is well formed and only the file system stands in the way, hence 1 and not
    // 2.
    EXPECT_EQ(t.exit_code, 1);
    EXPECT_NE(t.err.find("taken.wav"), std::string::npos) << t.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.wav")));
}

}  // namespace
}  // namespace mt::test
