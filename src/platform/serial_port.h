// A serial port used only for keying: open by number, set 1200 8N1 without flow
// control, raise and lower DTR and RTS, close.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace mt {

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    virtual bool Configure1200_8N1() = 0;  // false: "Cannot SetCommState"
    virtual bool ClearErrors() = 0;        // false: "Cannot ClearCommError"
    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
};

class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // Opens port number n (1..9) exclusively; nullptr if it cannot be opened.
    virtual std::unique_ptr<SerialLine> Open(int n) = 0;
    // The device path behind port number n, for display.
    virtual std::string DevicePath(int n) const = 0;
    // The port numbers (ascending, 1..9) the setup dialog offers: devices that exist
    // and that this user may open for reading and writing. Found without opening
    // any of them, since opening a serial port raises DTR and RTS and would key a
    // transmitter wired for serial PTT. None by default.
    virtual std::vector<int> Available() const { return {}; }
};

}  // namespace mt
