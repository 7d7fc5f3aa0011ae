// Monotonic millisecond clock, injectable so that timed measurements are testable.
#pragma once
#include <cstdint>

namespace mt {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
};

}  // namespace mt
