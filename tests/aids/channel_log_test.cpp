// Channel logs: the file byte for byte, its name and place, a failed write, and a
// station killed in the middle of an over.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "aids/aids_commands.h"
#include "aids/aids_fixture.h"
#include "aids/channel_log.h"
#include "aids/data_folder.h"

namespace mt {
namespace {

using test::AidsTest;
using test::ReadBytes;

// Drives received and echoed characters into a channel whose log is on, then reads the log file
// back and compares it whole with text built from these constants. The expected times are
// literals, so the fixture's clock has to stand at this one minute. Other tests put a failing file
// or folder under the log, check where the data folder is looked for, and kill a forked station to
// see what had already reached the file. LogStart comes before the characters and LogStop writes
// the closing line, so a log without that line was cut short.
const std::string kStart = "\r\n--- Logging started at 2026-03-05 14:07 UTC ---\r\n";
const std::string kStop = "\r\n--- Logging stopped at 2026-03-05 14:07 UTC ---\r\n";
const std::string kRx = "RX (2026-03-05 14:07Z): ", kTx = "TX (2026-03-05 14:07Z): ";

TEST_F(AidsTest, LogFileByteForByte) {
    struct Step {
        int dir;
        int code;
    };
    // A prefix opens each line and each change of direction. In the first case CR ends the line
    // and the LF after it adds nothing, so "c" gets a new prefix. An LF alone also ends a line,
    // and so does an LF whose CR came from the other direction. Codes above 255 keep their low
    // byte: 0x20AC is written as 0xAC.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string body;
    } cases[] = {
        {"RX ab CR LF c", {{0, 'a'}, {0, 'b'}, {0, 13}, {0, 10}, {0, 'c'}}, kRx + "ab\r\n" + kRx + "c"},
        {"RX ab then TX x", {{0, 'a'}, {0, 'b'}, {1, 'x'}}, kRx + "ab\r\n" + kTx + "x"},
        {"LF alone", {{0, 'a'}, {0, 10}, {0, 'b'}}, kRx + "a\r\n" + kRx + "b"},
        {"CR then LF of the other direction", {{0, 13}, {1, 10}}, kRx + "\r\n" + kTx + "\r\n"},
        {"control names and the low byte", {{0, 7}, {0, 0x20AC}, {0, 0xE9}}, kRx + "<BEL>\xAC\xE9"},
    };
    for (const Case& c : cases) {
        Channel* chan = ch();
        ASSERT_EQ(LogStart(&chan->Log, 0, &aids), 1) << c.what;
        EXPECT_EQ(LogStart(&chan->Log, 0, &aids), 1);  // already on: nothing more written
        for (const Step& s : c.steps) {
            if (s.dir)
                ChannelEchoTx(chan, s.code);
            else
                ChannelDeliverRx(chan, s.code);
        }
        LogStop(&chan->Log);
        EXPECT_FALSE(LogIsOpen(&chan->Log));
        std::string path = data + "/Channel1.log";
        EXPECT_EQ(ReadBytes(path), kStart + c.body + kStop) << c.what;
        // Logging appends to an existing file, so each case must remove its file or the next one
        // would read both.
        ASSERT_EQ(std::remove(path.c_str()), 0);
    }
    struct stat st {};
    ASSERT_EQ(stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// File names count from 1 and Index from 0, so the channel with Index 2 writes Channel3.log. The
// second start adds a new pair of start and stop lines after the first.
TEST_F(AidsTest, EachChannelHasItsOwnFileAndReopeningAppends) {
    hs.NewChannel();
    Channel* third = hs.NewChannel();
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(third->Index, 2);
    ASSERT_EQ(LogStart(&third->Log, third->Index, &aids), 1);
    ChannelDeliverRx(third, 'z');
    LogStop(&third->Log);
    ASSERT_EQ(LogStart(&third->Log, third->Index, &aids), 1);
    LogStop(&third->Log);
    EXPECT_EQ(ReadBytes(data + "/Channel3.log"), kStart + kRx + "z" + kStop + kStart + kStop);
    EXPECT_EQ(ReadBytes(data + "/Channel1.log"), "");
    EXPECT_EQ(LogFileName(0), "Channel1.log");
}

// A file that cannot take more (the disk full) ends logging with one error box
// naming the file; the Modem menu is rebuilt so that "Lo&gging" loses its check.
TEST_F(AidsTest, FailedWriteStopsTheLog) {
    EXPECT_EQ(files.OpenAppend("/dev/null"), nullptr);  // only a plain file takes a log

    class FullFile : public AppendFile {
      public:
        int64_t Size() override { return 0; }
        bool Write(const std::string&) override { return false; }
        bool Truncate(int64_t) override { return true; }
    };
    Channel* chan = ch();
    ASSERT_EQ(LogStart(&chan->Log, 0, &aids), 1);
    chan->Log.File = std::make_unique<FullFile>();
    host.Clear();
    ChannelDeliverRx(chan, 'a');
    EXPECT_FALSE(LogIsOpen(&chan->Log));
    EXPECT_EQ(host.Count("RebuildModemMenu"), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find(data + "/Channel1.log"), std::string::npos) << host.boxes[0].text;
    ChannelDeliverRx(chan, 'b');  // nothing more happens
    EXPECT_EQ(host.boxes.size(), 1u);
}

// The disk full for real: the kernel refuses to let the file grow past a limit
// (RLIMIT_FSIZE, in a child process), part-way through a write. The start line is
// written whole or not at all, and the operator is told which file and why.
TEST_F(AidsTest, AFullDiskLeavesNoHalfLineAndIsTold) {
    const std::string log = data + "/Channel1.log", earlier = "earlier period\r\n";
    mkdir(data.c_str(), 0700);
    struct Case {
        const char* what;
        rlim_t room;  // bytes the file may still grow by
        bool starts;  // the start line fits
    } cases[] = {{"start line cut", 10, false}, {"text cut later", kStart.size() + 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(log, earlier);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{earlier.size() + c.room, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &lim);
            host.Clear();
            const int started = LogStart(&ch()->Log, 0, &aids);
            int failures = 0;
            if (started != (c.starts ? 1 : 0)) failures |= 1;
            for (int i = 0; i < 40 && LogIsOpen(&ch()->Log); ++i) ChannelDeliverRx(ch(), 'a' + i % 26);
            if (LogIsOpen(&ch()->Log)) failures |= 2;
            if (host.boxes.size() != 1 || host.boxes[0].text.find(log) == std::string::npos ||
                host.boxes[0].text.find("File too large") == std::string::npos)
                failures |= 4;
            _exit(failures);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string text = ReadBytes(log);
        if (!c.starts) {
            EXPECT_EQ(text, earlier);  // no half start line
        } else {
            // The start line and the line prefix whole, then one character per write.
            const std::string head = earlier + kStart.substr(0, 26);
            ASSERT_EQ(text.rfind(head, 0), 0u) << text;
            EXPECT_NE(text.find(" UTC ---\r\nRX ("), std::string::npos) << text;
            EXPECT_LE(text.size(), earlier.size() + c.room);
        }
    }
}

TEST_F(AidsTest, NoDataFolderMeansNoLog) {
    // Not even root can create a folder under /proc, so this fails for every user running the
    // test.
    settings.SetString("Marrowtone", "DataFolder", "/proc/no/such/folder");
    EXPECT_EQ(LogStart(&ch()->Log, 0, &aids), 0);
    EXPECT_FALSE(LogIsOpen(&ch()->Log));
}

// Each step adds a source that outranks those before it: the plain default, then the XDG file,
// then the environment variable. The variable is taken as the whole path, with no "/Marrowtone"
// added.
TEST_F(AidsTest, DataFolderDefaultsToTheDocumentsFolder) {
    settings.DeleteGroup("Marrowtone");
    const std::string home = files.home;
    EXPECT_EQ(GetDataFolder(&aids), home + "/Documents/Marrowtone");

    files.MakeDirs(home + "/.config");
    test::WriteBytes(home + "/.config/user-dirs.dirs", "# xdg\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(GetDataFolder(&aids), home + "/Docs/Marrowtone");

    files.env["MARROWTONE_DATA"] = dir + "/elsewhere";
    EXPECT_EQ(GetDataFolder(&aids), dir + "/elsewhere");

    EXPECT_EQ(DocumentsDirFromUserDirs("XDG_DOCUMENTS_DIR=\"/srv/d\"\n", "/h"), "/srv/d");
    EXPECT_EQ(DocumentsDirFromUserDirs("XDG_MUSIC_DIR=\"$HOME/M\"\n", "/h"), "");
}

// A station killed with SIGKILL in the middle of an over has every character it
// displayed in its log: the echo of what was sent and what was received before.
TEST_F(AidsTest, KilledStationKeepsEveryDisplayedCharacter) {
    // The child dies without returning anything, so it sends what it displayed through this pipe
    // for comparison with the log.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        RecordingHost child_host;
        HeadlessStation station(Options(&child_host));
        Aids child;
        AidsInit(&child, station.station(), &settings, &files, &clock, nullptr);
        Channel* c = station.Active();
        // _exit keeps the child from running the parent's test cleanup; the different codes show
        // up in the status message below.
        if (LogStart(&c->Log, 0, &child) != 1) _exit(3);
        for (char r : std::string("cq de g4xyz\r\n")) ChannelDeliverRx(c, r);
        ChannelQueueTx(c, u"g4xyz de m0abc the quick brown fox jumps over the lazy dog" + std::u16string(1, RxMark));
        StationStartTx(station.station(), false);
        // Stop mid-over: once some characters have been echoed, and well before the end.
        size_t echoed = 0;
        for (int i = 0; i < 200000 && echoed < 12; ++i) {
            SndPumpEvents(station.snd());
            // Traffic is counted afresh on every pass, so the count must start again from zero.
            echoed = 0;
            for (const LogEntry& e : station.Traffic(0)) echoed += e.direction == 1;
        }
        std::string shown;
        // Two bytes for each entry, direction then character: an echoed "g" becomes "Tg".
        for (const LogEntry& e : station.Traffic(0)) shown += std::string(1, e.direction ? 'T' : 'R') + char(e.text[0]);
        if (write(fds[1], shown.data(), shown.size()) != ssize_t(shown.size())) _exit(4);
        close(fds[1]);
        // SIGKILL cannot be caught and runs no destructors, so nothing gets a last chance to flush
        // or close the log.
        raise(SIGKILL);
        _exit(5);
    }
    // While the parent held its own copy of the write end, the read loop would never see the end
    // of the data.
    close(fds[1]);
    std::string shown;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) shown.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    std::string rx, tx;
    for (size_t i = 0; i + 1 < shown.size(); i += 2) (shown[i] == 'T' ? tx : rx) += shown[i + 1];
    ASSERT_GE(tx.size(), 12u);
    // The queued over is 58 characters long before its end mark, so fewer than 40 echoed means it
    // was still under way.
    ASSERT_LT(tx.size(), 40u) << "the over had ended";
    const std::string log = ReadBytes(data + "/Channel1.log");
    EXPECT_EQ(log, kStart + kRx + "cq de g4xyz\r\n" + kTx + tx);
    EXPECT_EQ(log.find("stopped"), std::string::npos);
}

TEST_F(AidsTest, CommandsWithoutADialog) {
    host.Clear();
    ASSERT_EQ(AidsHandleCommand(&aids, kCmdLogging), 1);
    EXPECT_TRUE(LogIsOpen(&ch()->Log));
    ASSERT_EQ(AidsHandleCommand(&aids, kCmdLogging), 1);
    EXPECT_FALSE(LogIsOpen(&ch()->Log));
    EXPECT_EQ(host.Count("RebuildModemMenu"), 2);

    // Gives macro 0 a mode entry, so that loading the defaults has something to remove.
    aids.Macros.Macros[0].ByMode[ModePsk] = {u"x", u"y"};
    ASSERT_EQ(AidsHandleCommand(&aids, kCmdMacroLoadDefaults), 1);
    EXPECT_FALSE(MacroHasModeEntry(&aids.Macros, 0, ModePsk));
    EXPECT_EQ(host.Count("RebuildMacrosMenu"), 1);

    ASSERT_EQ(AidsHandleCommand(&aids, kCmdMacroRunFirst + 6), 1);  // "Time": $utctime
    EXPECT_EQ(Queued(), u"14:07:09");
    // The twelve macros take offsets 0 to 11, so this is the first command past them and is
    // reported as not handled.
    EXPECT_EQ(AidsHandleCommand(&aids, kCmdMacroRunFirst + 12), 0);
    EXPECT_EQ(AidsHandleCommand(&aids, kCmdSend), 0);
}

}  // namespace
}  // namespace mt
