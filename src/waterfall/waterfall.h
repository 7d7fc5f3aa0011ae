// What the receive path hands to the spectrum display (WaterfallDisplay in
// waterfall/waterfall_display.h implements it).
#pragma once
#include <cstdint>

namespace mt {

class Waterfall {
  public:
    virtual ~Waterfall() = default;
    virtual void AddSamples(const int16_t* samples, int count) = 0;  // 8000 samples/s
};

}  // namespace mt
