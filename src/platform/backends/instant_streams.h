// Sound streams that complete every buffer at once, as fast as the engine queues
// them: input buffers are filled from a SampleSource (the last one padded with
// zeros), output buffers are handed to a SampleSink. The in-memory and the file
// devices are built on them. Everything runs on the engine thread; events are
// posted before each call returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sound_device.h"

namespace mt {

class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Reads up to n samples into dst; returns how many (0 at the end).
    virtual size_t Read(int16_t* dst, size_t n) = 0;
};

class SampleSink {
  public:
    virtual ~SampleSink() = default;
    // Takes n samples; returns 0, or an error code that fails the Queue call.
    virtual int Write(const int16_t* src, size_t n) = 0;
};

// on_close runs when the stream is closed or destroyed (for "is open" bookkeeping).
std::unique_ptr<SoundStream> MakeInstantInputStream(SampleSource* source, SoundEventQueue* events,
                                                    std::function<void()> on_close);
std::unique_ptr<SoundStream> MakeInstantOutputStream(SampleSink* sink, SoundEventQueue* events,
                                                     std::function<void()> on_close);

}  // namespace mt
