// What the receive path hands to the spectrum display (WaterfallDisplay in
// waterfall/waterfall_display.h implements it).
#pragma once
#include "engine/block_consumer.h"
#include <cstdint>

namespace mt {

class Waterfall : public BlockConsumer {
  public:
    virtual ~Waterfall() = default;
};

}  // namespace mt
