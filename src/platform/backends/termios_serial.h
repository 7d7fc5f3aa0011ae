// Serial ports on POSIX termios for PTT keying. Port number n (1..) names the
// n-th device path of a list; the default list is /dev/ttyUSB0..2,
// /dev/ttyACM0..2, /dev/ttyS0..2 for ports 1 to 9. A port is opened exclusively
// (TIOCEXCL) and never becomes the controlling terminal (O_NOCTTY); a path that
// is not a terminal is refused.
#pragma once
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace mt {

class SettingsStore;

class TermiosSerialPorts : public SerialPorts {
  public:
    TermiosSerialPorts();
    explicit TermiosSerialPorts(std::vector<std::string> paths);

    static std::vector<std::string> DefaultPaths();
    // The default list with any of ports 1..9 replaced by the string values
    // "COM1".."COM9" of the settings group "SerialPorts".
    static std::vector<std::string> PathsFromSettings(const SettingsStore* store);
    const std::vector<std::string>& Paths() const { return paths_; }

    std::unique_ptr<SerialLine> Open(int n) override;
    // "" for a number outside the list.
    std::string DevicePath(int n) const override;
    // Ports 1..9 whose path is a character device this user may read and write
    // (stat and access; nothing is opened).
    std::vector<int> Available() const override;
    // Why the last Open failed, naming the path.
    const std::string& LastError() const { return last_error_; }

  private:
    std::vector<std::string> paths_;
    std::string last_error_;
};

}  // namespace mt
