// Rigs through Hamlib. Each rig runs on a thread of its own that connects, keys
// PTT as asked, sets the dial when asked and reads the dial frequency and mode
// about once a second; the engine thread only queues requests and collects
// reports. A rig that cannot be reached is tried again every few seconds; its
// outage is reported once. Hamlib prints nothing on the terminal.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "trx/rig_control.h"

namespace mt {

struct HamlibTimings {
    int poll_ms = 1000;       // dial and mode read this often
    int retry_ms = 5000;      // a rig that could not be reached is tried again after this
    int io_timeout_ms = 800;  // one answer of the rig
    int give_up_ms = 1500;    // a closing rig stuck in a call is left to finish alone after this
};

class HamlibRigs : public RigFactory {
  public:
    // wake runs on a rig's thread each time it has new reports (it must be quick and
    // safe from any thread: write an eventfd, post an event).
    explicit HamlibRigs(std::function<void()> wake = {}, HamlibTimings timings = {});
    std::unique_ptr<RigControl> Open(const RigConfig& config) override;
    std::vector<RigModelInfo> Models() const override;

  private:
    std::function<void()> wake_;
    HamlibTimings timings_;
};

// The name Hamlib gives a model ("Hamlib Dummy"); "" for a number it does not know.
std::string HamlibModelName(int model);

}  // namespace mt
