// marrowtone-cli against hostile input: sound files that lie about their length
// or end early, text in every encoding, output that cannot be written or must
// not be replaced, and received text on its way to a terminal.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "cli/cli_runner.h"

namespace mt::test {
namespace {

// Each test runs the CLI as a child process and checks its exit code, its output and its messages.
// The sound tests have the CLI encode a short text, then damage or rewrite the file and decode it,
// so the result can be held against a known text. The later tests vary how text, output names and
// terminals are handed to the CLI. Slurp and Spit carry whole files into and out of strings, and
// each test has its own TempDir, so the tests need no order.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The samples of a WAV written by the CLI, rewritten in another format and rate.
void Rewrite(const std::string& wav, const std::string& path, int format, int rate) {
    SF_INFO in_info{};
    SNDFILE* in = sf_open(wav.c_str(), SFM_READ, &in_info);
    ASSERT_NE(in, nullptr);
    std::vector<short> s(size_t(in_info.frames));
    sf_read_short(in, s.data(), in_info.frames);
    sf_close(in);
    SF_INFO info{};
    // The rate goes into the header alone and nothing is resampled: 8000 samples written with a
    // rate of 32 are still 8000 samples but claim to last 250 s.
    info.samplerate = rate;
    info.channels = 1;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_write_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
}

// A FLAC whose header claims `samples` (36 bits; 0 is "unknown", as a FLAC written
// to a pipe has it).
std::string WithFlacLength(std::string flac, uint64_t samples) {
    // STREAMINFO starts at byte 8, and its 36-bit sample count begins in the low half of byte 21;
    // the high half belongs to the sample size and must be kept. The other 32 bits follow
    // big-endian. For 2^32 the low half becomes 1 and bytes 22 to 25 become 0; for 2^30 byte 22
    // becomes 0x40.
    flac[21] = char((flac[21] & 0xF0) | int((samples >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) flac[22 + i] = char((samples >> (24 - 8 * i)) & 0xFF);
    return flac;
}

TEST(CliSoundInput, FilesThatLieOrEndEarlyAreDecodedAsFarAsTheyGo) {
    TempDir dir;
    const std::string text = "lying header check";
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK63", "--text", text, "--out", dir.File("m.wav")}).exit_code, 0);
    Rewrite(dir.File("m.wav"), dir.File("m.flac"), SF_FORMAT_FLAC, 8000);
    const std::string wav = Slurp(dir.File("m.wav")), flac = Slurp(dir.File("m.flac"));
    ASSERT_EQ(flac.substr(0, 4), "fLaC");
    // 16384 bytes less the 44-byte header leave 8170 samples of 16 bits, 1.02 s at 8000 samples/s:
    // the 1.0 s of the expected message.
    std::string huge_wav = wav.substr(0, 16384);  // the data chunk claims almost 4 GB
    for (int i = 0; i < 4; ++i) huge_wav[40 + i] = char(0xF0 | (i ? 0xFF : 0));

    // The lower 32 bits of 2^32 are zero, so a count cut to 32 bits would look like the unknown
    // length of the first case and end with exit code 0. The expected 1 rules that out.
    struct Case {
        const char* what;
        std::string bytes;
        bool on_stdin;
        int exit_code;
        bool whole_text;  // the text is decoded completely
        const char* err;  // the message names this ("" for none)
    } cases[] = {
        {"FLAC without a length", WithFlacLength(flac, 0), false, 0, true, ""},
        {"FLAC claiming 2^36 samples", WithFlacLength(flac, (uint64_t(1) << 36) - 1), false, 1, true, "header"},
        {"FLAC claiming 2^32 samples", WithFlacLength(flac, uint64_t(1) << 32), false, 1, true, "header"},
        {"44 bytes of FLAC header", WithFlacLength(flac, uint64_t(1) << 30).substr(0, 44), false, 1, false, "header"},
        {"WAV on stdin claiming 4 GB", huge_wav, true, 1, false, "standard input: decoding stopped after 1.0 s"},
        {"WAV cut short", wav.substr(0, wav.size() / 2), false, 1, false, "header announces"},
        {"WAV on stdin", wav, true, 0, true, ""},
    };
    for (const Case& c : cases) {
        std::string path = dir.File("case.snd");
        Spit(path, c.bytes);
        CliRun how;
        // 2^32 samples of 16 bits would take 8 GB, so a decoder that allocated what the header
        // claims would fail under this limit.
        how.memory_limit_mb = 400;
        if (c.on_stdin) how.stdin_text = c.bytes;
        CliResult r = RunCli({"decode", "--squelch", "50", "--channel", "BPSK63@1500", c.on_stdin ? "-" : path}, how);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.err;
        // Cut text must be a prefix of the original once the final newline is taken off; rfind
        // from position 0 matches only at the start. With no output at all, size() - 1 wraps to
        // npos, substr gives an empty string and the check passes.
        if (c.whole_text)
            EXPECT_EQ(r.out, text + "\n") << c.what;
        else
            EXPECT_EQ(text.rfind(r.out.substr(0, r.out.size() - 1), 0), 0u) << c.what << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << "\n" << r.err;
    }
}

// The CLI's WAV with its data chunk's size field set to `size` and `after` (more
// chunks) appended.
std::string WithDataSize(const std::string& wav, uint32_t size, const std::string& after = "") {
    std::string w = wav + after;
    // 12 bytes of RIFF header and a 24-byte fmt chunk put the data chunk at 36. With another
    // layout the loop below would overwrite something else.
    EXPECT_EQ(w.substr(36, 4), "data");
    // The size is little-endian: 4000, or 0xFA0, is stored as A0 0F 00 00. The RIFF size at byte 4
    // stays as it was, even when chunks are appended.
    for (int i = 0; i < 4; ++i) w[size_t(40 + i)] = char((size >> (8 * i)) & 0xFF);
    return w;
}

TEST(CliSoundInput, AWrongDataChunkSizeLosesNoSamples) {
    TempDir dir;
    const std::string text = "data chunk check";
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK63", "--text", text, "--out", dir.File("m.wav")}).exit_code, 0);
    const std::string wav = Slurp(dir.File("m.wav"));
    const uint32_t n = uint32_t(wav.size() - 44);
    // The length 20 is given because the literal contains zero bytes. The size 0x0C counts the 12
    // bytes after it: INFO, ISFT and a length of 0. They follow the sound and must be neither
    // decoded nor warned about.
    const std::string list("LIST\x0C\0\0\0INFOISFT\x00\0\0\0", 20);
    struct Case {
        const char* what;
        std::string bytes;
        bool on_stdin;
        int exit_code;
        std::string err;  // the message names this ("" for none)
    } cases[] = {
        // Left at 0 (or 0xFFFFFFFF) by a writer that could not go back to fill it in.
        {"size 0", WithDataSize(wav, 0), false, 0, "announces 0 samples, but " + std::to_string(n / 2) + " follow"},
        {"size 0xFFFFFFFF", WithDataSize(wav, 0xFFFFFFFF), false, 0, ""},
        {"an odd size of 1", WithDataSize(wav, 1), false, 0, "read to the end of the file"},
        {"half the size", WithDataSize(wav, n / 2), false, 0, "read to the end of the file"},
        {"a chunk after the data", WithDataSize(wav, n, list), false, 0, ""},
        {"larger than the file", WithDataSize(wav, n + 4000), false, 1, "header announces"},
        // A stream is read once: the text is cut, and the warning says why.
        {"size 0 on standard input", WithDataSize(wav, 0), true, 0, "standard input: its data chunk announces 0"},
    };
    for (const Case& c : cases) {
        Spit(dir.File("d.wav"), c.bytes);
        CliRun how;
        if (c.on_stdin) how.stdin_text = c.bytes;
        CliResult r = RunCli(
            {"decode", "--squelch", "50", "--channel", "BPSK63@1500", c.on_stdin ? "-" : dir.File("d.wav")}, how);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.err;
        if (!c.on_stdin) { EXPECT_EQ(r.out, text + "\n") << c.what; }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << "\n" << r.err;
        // Here an empty err stands for silence; the find above accepts any message when err is
        // empty.
        if (c.err.empty()) { EXPECT_EQ(r.err, "") << c.what; }
    }
}

TEST(CliSoundInput, RatesThatCannotCarryThePassbandAreRefused) {
    TempDir dir;
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK31", "--text", "x", "--out", dir.File("m.wav")}).exit_code, 0);
    // 7999 is just below the limit. From 1 or 32 samples/s, a conversion to 8000 would multiply
    // the samples by 8000 or 250, so the refusal has to come before it.
    for (int rate : {1, 32, 7999}) {
        Rewrite(dir.File("m.wav"), dir.File("slow.wav"), SF_FORMAT_WAV, rate);
        CliRun how;
        how.memory_limit_mb = 400;
        CliResult r = RunCli({"decode", dir.File("slow.wav")}, how);
        EXPECT_EQ(r.exit_code, 1) << rate;
        EXPECT_NE(r.err.find("is at " + std::to_string(rate) + " samples/s"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("8000"), std::string::npos) << r.err;
    }
}

TEST(CliText, EveryEncodingIsReadAndTheEndMarksAreOrdinaryCharacters) {
    TempDir dir;
    auto utf16 = [](const std::string& ascii, bool big) {
        std::string s;
        // The zero byte comes first in big-endian: A is 00 41, and 41 00 in little-endian. No
        // byte-order mark is added; the rows that want one put it in front.
        for (char c : ascii) s += big ? std::string{'\0', c} : std::string{c, '\0'};
        return s;
    };
    // Bytes that are not valid UTF-8 are read as 8-bit characters without a warning: FF comes back
    // as C3 BF, E9 as C3 A9. Half a UTF-16 unit or a surrogate without its partner is dropped, and
    // that is warned about.
    struct Case {
        const char* what;
        std::string file;  // bytes of the text file ("" for --text)
        std::string text;  // --text
        std::string received;
        bool warned;  // a warning about characters that could not be read
    } cases[] = {
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "bom text",
         "", "bom text", false},
        {"UTF-16BE with a byte-order mark", "\xFE\xFF" + utf16("big end", true), "", "big end", false},
        {"UTF-16LE without a mark", utf16("no mark", false), "", "no mark", false},
        {"one stray byte among UTF-8", "caf\xC3\xA9 \xFF ok", "", "caf\xC3\xA9 \xC3\xBF ok", false},
        {"8-bit text", "caf\xE9", "", "caf\xC3\xA9", false},
        {"odd final byte of UTF-16LE", "\xFF\xFE" + utf16("ok", false) + "!", "", "ok", true},
        {"lone surrogate in UTF-16LE", "\xFF\xFE" + utf16("a", false) + std::string("\x00\xD8", 2) + utf16("b", false),
         "", "ab", true},
        {"copyright sign", "", "CQ (c) \xC2\xA9 2024 DE M0ABC K", "CQ (c) \xC2\xA9 2024 DE M0ABC K", false},
        {"registered sign", "", "ICOM\xC2\xAE IC-7300", "ICOM\xC2\xAE IC-7300", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"encode", "--mode", "BPSK31", "--out", dir.File("t.wav")};
        if (c.file.empty()) {
            args.insert(args.end(), {"--text", c.text});
        } else {
            Spit(dir.File("t.txt"), c.file);
            args.insert(args.end(), {"--text-file", dir.File("t.txt")});
        }
        CliResult e = RunCli(args);
        ASSERT_EQ(e.exit_code, 0) << c.what << "\n" << e.err;
        EXPECT_EQ(e.err.find("warning") != std::string::npos, c.warned) << c.what << "\n" << e.err;
        EXPECT_EQ(RunCli({"decode", "--squelch", "50", dir.File("t.wav")}).out, c.received + "\n") << c.what;
    }
}

TEST(CliText, SixThousandCharactersOfBpsk31AreSentWhole) {
    TempDir dir;
    std::string text;
    while (text.size() < 6000) text += "long over 0123456789 ";
    // The phrase has 21 characters, so the loop stops at 286 * 21 = 6006. Cut to 6000, the text
    // ends in 01234 and not in a space.
    text.resize(6000);
    Spit(dir.File("long.txt"), text);
    CliResult e =
        RunCli({"encode", "--mode", "BPSK31", "--text-file", dir.File("long.txt"), "--out", dir.File("l.wav")});
    ASSERT_EQ(e.exit_code, 0) << e.err;
    EXPECT_GT(std::filesystem::file_size(dir.File("l.wav")), 20u * 60 * 8000 * 2);  // more than 20 minutes
    EXPECT_EQ(RunCli({"decode", "--squelch", "50", dir.File("l.wav")}).out, text + "\n");
}

TEST(CliOutput, DevicesPipesAndLinksAreWrittenNotReplaced) {
    TempDir dir;
    const std::vector<std::string> enc = {"encode", "--mode", "BPSK31", "--text", "out there"};
    // Standard output.
    std::vector<std::string> args = enc;
    args.insert(args.end(), {"--out", "-"});
    CliResult s = RunCli(args);
    ASSERT_EQ(s.exit_code, 0) << s.err;
    ASSERT_EQ(s.out.substr(0, 4), "RIFF");
    CliRun piped;
    piped.stdin_text = s.out;
    EXPECT_EQ(RunCli({"decode", "--squelch", "50", "-"}, piped).out, "out there\n");
    // args.back() is the value of --out. Renaming a finished temporary file to this name would
    // replace the link itself, hence the symlink check.
    args.back() = "/dev/stdout";
    EXPECT_EQ(RunCli(args).out, s.out);
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));

    // A FIFO stays a FIFO and its reader gets the whole file.
    const std::string fifo = dir.File("fifo.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    // Opening a FIFO for reading blocks until a writer opens it, and the writer waits likewise.
    // The reader therefore needs its own thread, started before RunCli, and got may be used only
    // after the join.
    std::thread reader([&] { got = Slurp(fifo); });
    args = enc;
    args.insert(args.end(), {"--out", fifo});
    EXPECT_EQ(RunCli(args).exit_code, 0);
    reader.join();
    EXPECT_EQ(got, s.out);
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A link stays a link; its target gets the file.
    std::filesystem::create_directory(dir.File("real"));
    Spit(dir.File("real/target.wav"), "old");
    std::filesystem::create_symlink("real/target.wav", dir.File("link.wav"));
    args = enc;
    args.insert(args.end(), {"--out", dir.File("link.wav")});
    EXPECT_EQ(RunCli(args).exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.wav")));
    EXPECT_EQ(Slurp(dir.File("real/target.wav")), s.out);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("real")), {}), 1);  // no temporaries
}

TEST(CliOutput, AFullStandardOutputIsAnError) {
    TempDir dir;
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK31", "--text", "into nothing", "--out", dir.File("a.wav")}).exit_code,
              0);
    CliRun full;
    // Writes to /dev/full fail as if the disk were full. Short output can sit in a buffer until
    // the program ends, so the exit code is right only if the last flush is checked too.
    full.stdout_path = "/dev/full";
    for (auto args :
         std::vector<std::vector<std::string>>{{"decode", dir.File("a.wav")},
                                               {"modes"},
                                               {"--help"},
                                               {"encode", "--mode", "BPSK31", "--text", "x", "--out", "-"}}) {
        CliResult r = RunCli(args, full);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << args[0] << "\n" << r.err;
    }
}

TEST(CliNotes, FeldhellRsidWithoutACodeAndWhereARsidSwitchEnded) {
    TempDir dir;
    const std::string wav = dir.File("r.wav");
    CliResult e = RunCli({"encode", "--mode", "MFSK8", "--rsid", "--text", "x", "--out", wav});
    EXPECT_EQ(e.exit_code, 0);
    EXPECT_NE(e.err.find("MFSK8 has no RSID code"), std::string::npos) << e.err;
    CliResult f = RunCli({"decode", "--channel", "FELDHELL@1500", wav});
    EXPECT_EQ(f.exit_code, 0);
    EXPECT_NE(f.err.find("FELDHELL is received as a picture"), std::string::npos) << f.err;

    ASSERT_EQ(RunCli({"encode", "--mode", "MFSK16", "--freq", "996", "--rsid", "--text", "moved here", "--out", wav})
                  .exit_code,
              0);
    // Channel 0 starts as BPSK31 at 1500 Hz and must end on the announced signal. A second channel
    // makes decode print headings, which show where each one ended. The prefix 99 leaves room for
    // a measured frequency a few hertz from 996.
    CliResult d = RunCli({"decode", "--rsid", "--channel", "BPSK31@1500", "--channel", "RTTY@2500", wav});
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_NE(d.out.find("--- channel 0: MFSK16 @ 99"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("moved here"), std::string::npos) << d.out;
}

TEST(CliTerminal, ControlCharactersAreShownByNameAndFileNamesQuoted) {
    TempDir dir;
    // The text literal below is split after 7f and 9B because the letters d and e that follow are
    // hex digits and would be taken into the escape. C2 9B is U+009B in UTF-8.
    const std::string wav = dir.File("c.wav");
    // ESC [ 3 1 m, BS, DEL and the C1 CSI, sent as characters of the text.
    ASSERT_EQ(RunCli({"encode", "--mode", "BPSK31", "--text",
                      "a\x1b[31mb\bc\x7f"
                      "d\xC2\x9B"
                      "e",
                      "--out", wav})
                  .exit_code,
              0);
    CliRun tty;
    tty.terminal = true;
    CliResult t = RunCli({"decode", "--squelch", "50", wav}, tty);
    ASSERT_EQ(t.exit_code, 0) << t.err;
    EXPECT_NE(t.out.find("a<ESC>[31mb<BS>c<DEL>d<CSI>e"), std::string::npos) << t.out;
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fail without the cast.
    for (char c : t.out) EXPECT_TRUE(c == '\n' || c == '\r' || (unsigned char)c >= 0x20) << int(c);

    // No such file exists, so the name ends up in the error message. ESC and BEL must appear there
    // as escapes of four plain characters each; printed raw, the sequence would set the terminal's
    // title.
    CliResult bad = RunCli({"decode", dir.File("evil\x1b]0;owned\x07.wav")});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.err.find('\x1b'), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("'" + dir.File("evil\\x1B]0;owned\\x07.wav") + "'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace mt::test
