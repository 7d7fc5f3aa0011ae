// Serial ports on termios, against a pseudo terminal. A pty has no modem lines,
// so raising DTR or RTS there is expected to fail; that failure is checked too,
// since it is what the keying reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "audio/recording_host.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/termios_serial.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
    // Whether this kernel's ptys take modem-line requests (Linux's do not).
    bool HasModemLines() const {
        int fd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        int bit = TIOCM_DTR;
        bool ok = ioctl(fd, TIOCMBIS, &bit) == 0;
        close(fd);
        return ok;
    }
};

TEST(TermiosSerial, DefaultListNamesNinePorts) {
    TermiosSerialPorts ports;
    EXPECT_EQ(ports.Paths().size(), 9u);
    EXPECT_EQ(ports.DevicePath(1), "/dev/ttyUSB0");
    EXPECT_EQ(ports.DevicePath(4), "/dev/ttyACM0");
    EXPECT_EQ(ports.DevicePath(9), "/dev/ttyS2");
    EXPECT_EQ(ports.DevicePath(0), "");
    EXPECT_EQ(ports.DevicePath(10), "");
}

TEST(TermiosSerial, SettingsReplaceSinglePaths) {
    MemorySettingsStore store;
    store.SetString("SerialPorts", "COM2", "/dev/serial/by-id/rig");
    store.SetString("SerialPorts", "COM3", "");  // empty: the default stays
    auto paths = TermiosSerialPorts::PathsFromSettings(&store);
    ASSERT_EQ(paths.size(), 9u);
    EXPECT_EQ(paths[0], "/dev/ttyUSB0");
    EXPECT_EQ(paths[1], "/dev/serial/by-id/rig");
    EXPECT_EQ(paths[2], "/dev/ttyUSB2");
    EXPECT_EQ(TermiosSerialPorts::PathsFromSettings(nullptr), TermiosSerialPorts::DefaultPaths());
}

TEST(TermiosSerial, OpensAPtyExclusivelyAt1200_8N1) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    TermiosSerialPorts ports({pty.slave});
    auto line = ports.Open(1);
    ASSERT_TRUE(line) << ports.LastError();
    EXPECT_TRUE(line->Configure1200_8N1());
    EXPECT_TRUE(line->ClearErrors());

    int probe = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe >= 0) {  // only a privileged process gets past the exclusive flag
        int excl = 0;
        ASSERT_EQ(ioctl(probe, TIOCGEXCL, &excl), 0);
        EXPECT_EQ(excl, 1);
        termios t{};
        ASSERT_EQ(tcgetattr(probe, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), B1200);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        close(probe);
    } else {
        EXPECT_EQ(errno, EBUSY) << "a second open is refused";
    }
    const bool lines = pty.HasModemLines();
    EXPECT_EQ(line->SetDtr(true), lines);
    EXPECT_EQ(line->SetRts(true), lines);
}

TEST(TermiosSerial, RefusesWhatIsNotASerialPort) {
    char tmpl[] = "/tmp/mt_serial_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/plain") << "x";
    TermiosSerialPorts ports({dir + "/missing", dir + "/plain"});
    struct Case {
        int n;
        const char* why;
    } cases[] = {{1, "No such file"}, {2, "not a serial device"}, {3, "has no device"}, {0, "has no device"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(ports.Open(c.n)) << c.n;
        EXPECT_NE(ports.LastError().find(c.why), std::string::npos) << ports.LastError();
    }
    std::filesystem::remove_all(dir);
}

TEST(TermiosSerial, ListsUsablePortsWithoutOpeningThem) {
    // Opening a port would raise DTR and RTS: the list comes from stat and access
    // only. A pty stands for a port that exists and may be used.
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    char tmpl[] = "/tmp/mt_serial_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/plain") << "x";
    std::vector<std::string> paths = {dir + "/missing", pty.slave, dir + "/plain", dir, ""};
    for (int i = 0; i < 6; ++i) paths.push_back(pty.slave);  // ports 6..11: only up to 9 are offered
    TermiosSerialPorts ports(paths);
    EXPECT_EQ(ports.Available(), (std::vector<int>{2, 6, 7, 8, 9}));
    // Nobody has it open: an exclusive open would otherwise be refused.
    auto line = ports.Open(2);
    EXPECT_TRUE(line) << ports.LastError();
    std::filesystem::remove_all(dir);
}

TEST(TermiosSerial, KeyingOnAPtyReportsTheMissingDtrLineAndStillSends) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    if (pty.HasModemLines()) GTEST_SKIP() << "this kernel's ptys have modem lines: nothing fails to report";
    TermiosSerialPorts ports({pty.slave});
    RecordingHost host;
    TrxCtrl trx;
    TrxCtrlInit(&trx, &ports, &host, nullptr);
    trx.Type = TrxPttCom;
    TrxSetPtt(&trx, 1);
    EXPECT_TRUE(trx.PortHandle);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], (RecordingHost::Box{"Error", "Cannot EscapeCommFunction(SETDTR)"}));
    TrxSetPtt(&trx, 0);
    EXPECT_FALSE(trx.PortHandle);
    EXPECT_EQ(host.boxes.size(), 1u) << "keying off is silent";
}

}  // namespace
}  // namespace mt::test
