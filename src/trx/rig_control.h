// A transceiver under CAT control (type TrxHamlib): its dial and mode read about
// once a second, PTT keyed by command. The rig is driven on a thread of its own;
// the engine thread only queues requests and collects reports, so nothing here
// ever waits for the rig.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trx/rig_dial.h"

namespace mt {

// What the operator chose: the rig model (the control library's number), its port
// (a serial device, or host:port for a network rig or a rig server) and the serial
// speed (0: the model's own default).
struct RigConfig {
    int model = 0;
    std::string port;
    int speed = 0;
    bool operator==(const RigConfig&) const = default;
};

// One entry of the model list the setup sheet offers.
struct RigModelInfo {
    int model = 0;
    std::string maker, name;
    std::string Text() const { return std::to_string(model) + "  " + maker + " " + name; }
};

// What the rig's thread reports, in the order it happened.
struct RigReport {
    enum class Kind {
        Dial,       // the rig answered: dial frequency, sideband and mode
        Down,       // the rig cannot be reached or answers nonsense (one report per outage)
        KeyFailed,  // a PTT request could not be carried out
    };
    Kind kind = Kind::Dial;
    RigDial dial;         // Dial
    std::string message;  // Down, KeyFailed: names the rig and its port
};

class RigControl {
  public:
    // Drops PTT if it was keyed and lets go of the rig; never waits long for a rig
    // that does not answer.
    virtual ~RigControl() = default;
    // Queues a PTT request; returns at once.
    virtual void SetPtt(bool on) = 0;
    // Queues a new dial frequency in Hz; returns at once.
    virtual void SetFrequency(int64_t hz) = 0;
    // The reports since the last call (engine thread).
    virtual std::vector<RigReport> TakeReports() = 0;
    virtual const RigConfig& Config() const = 0;
};

class RigFactory {
  public:
    virtual ~RigFactory() = default;
    // A rig for the configuration; it connects on its own thread and reports how
    // that went (an unknown model or a dead port arrives as a Down report).
    virtual std::unique_ptr<RigControl> Open(const RigConfig& config) = 0;
    // Every model the control library knows, by number.
    virtual std::vector<RigModelInfo> Models() const = 0;
};

}  // namespace mt
