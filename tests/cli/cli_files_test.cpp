// The files encode reads and writes: a dangling link is written through to the
// target it names; a text file that is not a regular file is refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_runner.h"

namespace mt::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kEncode = {"encode", "--mode", "BPSK31", "--text", "CQ DE M0ABC"};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CliFiles, ADanglingLinkIsWrittenThroughToItsTarget) {
    TempDir dir;
    fs::create_directory(dir.File("real"));
    struct Case {
        const char* link;
        std::string target;  // as the link names it
        std::string file;    // where the WAV must appear
    } cases[] = {
        {"relative.wav", "real/new.wav", dir.File("real/new.wav")},
        {"absolute.wav", dir.File("real/abs.wav"), dir.File("real/abs.wav")},
        {"chain.wav", "relative2.wav", dir.File("real/second.wav")},
    };
    fs::create_symlink("real/second.wav", dir.File("relative2.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.target, dir.File(c.link));
        std::vector<std::string> args = kEncode;
        args.insert(args.end(), {"--out", dir.File(c.link)});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(dir.File(c.link)));
        EXPECT_EQ(Slurp(c.file).rfind("RIFF", 0), 0u);
    }
}

TEST(CliFiles, ATextFileThatIsNoRegularFileIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.File("text.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes it
    fs::create_directory(dir.File("folder"));
    for (const std::string& path : {fifo, std::string("/dev/null"), dir.File("folder")}) {
        SCOPED_TRACE(path);
        const CliResult r = RunCli({"encode", "--mode", "BPSK31", "--text-file", path, "--out", dir.File("never.wav")});
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.File("never.wav")));
    }
    // Standard input is still read.
    const CliResult r =
        RunCli({"encode", "--mode", "BPSK31", "--text-file", "-", "--out", dir.File("stdin.wav")}, "CQ\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// 40,000 characters of BPSK31 (20 minutes of audio, 19 MB of WAV) in an address
// space of 100 MB: the samples go out as they are made, to a file and to a pipe.
TEST(CliFiles, EncodeRunsInConstantMemory) {
    TempDir dir;
    std::string text;
    while (text.size() < 40000) text += "CQ CQ DE M0ABC ";
    text.resize(40000);
    { std::ofstream(dir.File("long.txt"), std::ios::binary) << text; }
    CliRun how;
    how.memory_limit_mb = 100;
    const std::vector<std::string> args = {"encode", "--mode", "BPSK31", "--text-file", dir.File("long.txt"), "--out"};
    std::vector<std::string> to_file = args, to_pipe = args;
    to_file.push_back(dir.File("long.wav"));
    to_pipe.push_back("-");
    const CliResult f = RunCli(to_file, how);
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const CliResult p = RunCli(to_pipe, how);
    ASSERT_EQ(p.exit_code, 0) << p.err;
    const std::string wav = Slurp(dir.File("long.wav"));
    EXPECT_GT(wav.size(), 18u << 20);
    EXPECT_EQ(p.out, wav);  // the header announces what follows, on a pipe too
    const uint32_t data =
        uint8_t(wav[40]) | uint8_t(wav[41]) << 8 | uint8_t(wav[42]) << 16 | uint32_t(uint8_t(wav[43])) << 24;
    EXPECT_EQ(data, wav.size() - 44);
}

}  // namespace
}  // namespace mt::test
