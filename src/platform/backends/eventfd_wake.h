// The sound wake-up on a Linux eventfd: a signal is one write of a counter (no
// lock, no allocation, safe in a sound card's real-time callback), the
// descriptor is readable while a signal is pending, so a GUI event loop can
// watch it and a plain loop can wait on it.
#pragma once
#include "platform/sound_device.h"

namespace mt {

class EventFdWake : public SoundWake {
  public:
    EventFdWake();
    ~EventFdWake() override;
    EventFdWake(const EventFdWake&) = delete;
    EventFdWake& operator=(const EventFdWake&) = delete;

    void Signal() override;
    bool Wait(int timeout_ms) override;
    bool Take() override;
    int Fd() const override { return fd_; }

  private:
    int fd_ = -1;
};

}  // namespace mt
