// Something that takes the station's input block by block beside the channels: the
// waterfall, the skimmer. The station's owner assembles the list; the receive
// dispatch hands each of them every block, in order, before the channels.
#pragma once
#include <cstdint>

namespace mt {

class BlockConsumer {
  public:
    // One block at 8000 samples/s; count 0 (and no samples) while the rate converter fills.
    virtual void AddSamples(const int16_t* samples, int count) = 0;

  protected:
    ~BlockConsumer() = default;
};

}  // namespace mt
