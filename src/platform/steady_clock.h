// Clocks behind the Clock interface: the system's monotonic clock, and one that
// a test moves by hand.
#pragma once
#include <chrono>

#include "platform/clock.h"

namespace mt {

class SteadyClock : public Clock {
  public:
    // Milliseconds since an arbitrary start; wraps after 49.7 days like a tick count.
    uint32_t NowMs() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

class ManualClock : public Clock {
  public:
    uint32_t NowMs() override { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

  private:
    uint32_t now_ = 0;
};

}  // namespace mt
