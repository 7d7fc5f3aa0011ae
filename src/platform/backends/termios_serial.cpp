/*
 * Turns port numbers into device paths and opens them as serial lines. The path list is fixed at
 * construction, either the default one or one passed in, such as the result of PathsFromSettings.
 * Open checks and claims the device, then hands its descriptor to a TermiosLine, which closes it
 * when destroyed. Open does not set the line's speed or format; that takes a call to
 * Configure1200_8N1 on the returned line.
 */
#include "platform/backends/termios_serial.h"

#include "platform/settings_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace mt {

namespace {

class TermiosLine : public SerialLine {
  public:
    explicit TermiosLine(int fd) : fd_(fd) {}
    ~TermiosLine() override { close(fd_); }

    // 1200 baud, 8 data bits, no parity, one stop bit, no flow control of any kind.
    bool Configure1200_8N1() override {
        termios t{};
        // Starts from the current settings, so that whatever is not changed below keeps its value.
        if (tcgetattr(fd_, &t) != 0) return false;
        cfmakeraw(&t);
        // CSIZE is a mask over the whole size field, so it is cleared before CS8 is put in. Stop
        // bits and hardware flow control are cleared here because cfmakeraw does not touch them.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        // CLOCAL ignores the carrier line, so a device that does not raise it can still be used;
        // CREAD enables the receiver.
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        if (cfsetispeed(&t, B1200) != 0 || cfsetospeed(&t, B1200) != 0) return false;
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    // Discards both input not yet read and output not yet sent.
    bool ClearErrors() override { return tcflush(fd_, TCIOFLUSH) == 0; }
    bool SetDtr(bool on) override { return SetModemBit(TIOCM_DTR, on); }
    bool SetRts(bool on) override { return SetModemBit(TIOCM_RTS, on); }

  private:
    // These requests set or clear just the bits given, so switching DTR leaves RTS as it is, and
    // the reverse.
    bool SetModemBit(int bit, bool on) { return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0; }
    int fd_;
};

}  // namespace

TermiosSerialPorts::TermiosSerialPorts() : paths_(DefaultPaths()) {}
TermiosSerialPorts::TermiosSerialPorts(std::vector<std::string> paths) : paths_(std::move(paths)) {}

std::vector<std::string> TermiosSerialPorts::DefaultPaths() {
    std::vector<std::string> paths;
    for (const char* base : {"/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS"})
        for (int i = 0; i < 3; ++i) paths.push_back(base + std::to_string(i));
    return paths;
}

std::vector<std::string> TermiosSerialPorts::PathsFromSettings(const SettingsStore* store) {
    std::vector<std::string> paths = DefaultPaths();
    if (!store) return paths;
    // Port numbers start at 1 and the list at 0: "COM4" replaces paths[3], by default
    // /dev/ttyACM0. A missing or empty value keeps the default.
    for (int n = 1; n <= static_cast<int>(paths.size()); ++n)
        if (auto p = store->GetString("SerialPorts", "COM" + std::to_string(n)); p && !p->empty()) paths[n - 1] = *p;
    return paths;
}

std::string TermiosSerialPorts::DevicePath(int n) const {
    if (n < 1 || n > static_cast<int>(paths_.size())) return "";
    return paths_[n - 1];
}

std::vector<int> TermiosSerialPorts::Available() const {
    std::vector<int> ports;
    // At most nine ports are listed, though Open accepts any number within a longer list.
    const int last = paths_.size() < 9 ? static_cast<int>(paths_.size()) : 9;
    for (int n = 1; n <= last; ++n) {
        const std::string& path = paths_[n - 1];
        struct stat st {};
        // stat follows symbolic links, so a link to a character device counts as one.
        if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        if (access(path.c_str(), R_OK | W_OK) != 0) continue;
        ports.push_back(n);
    }
    return ports;
}

std::unique_ptr<SerialLine> TermiosSerialPorts::Open(int n) {
    const std::string path = DevicePath(n);
    if (path.empty()) {
        last_error_ = "serial port " + std::to_string(n) + " has no device";
        return nullptr;
    }
    // Non-blocking so that a port without carrier does not hang the open.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        last_error_ = path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!isatty(fd)) {
        close(fd);
        last_error_ = path + ": not a serial device";
        return nullptr;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        // The message is built before close, which may change errno.
        last_error_ = path + ": cannot be opened exclusively: " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode was wanted for the open alone; reads and writes on the line wait as usual.
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    last_error_.clear();
    return std::make_unique<TermiosLine>(fd);
}

}  // namespace mt
