// A sound device whose time passes when its owner says so. Advance(n) lets n
// samples at the device rate go by in both directions: the open input fills its
// queued buffers from a SampleSource and reports each full one; the open output
// plays its queued buffers into a SampleSink and reports each played one. The
// station advances it from a wall-clock timer (real time, or N times faster for a
// recording); tests and benchmarks advance it as fast as they like. Everything
// runs on the engine thread and events are posted before each call returns.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/backends/instant_streams.h"
#include "platform/sound_device.h"

namespace mt {

class ClockedSoundDevice : public SoundDevice {
  public:
    // source feeds the input, sink takes the output (null: played into nothing).
    // Both are borrowed and must outlive the device.
    ClockedSoundDevice(SampleSource* source, SampleSink* sink);
    ~ClockedSoundDevice() override;
    ClockedSoundDevice(const ClockedSoundDevice&) = delete;
    ClockedSoundDevice& operator=(const ClockedSoundDevice&) = delete;

    // Lets `samples` samples pass (at the rate the streams were opened with).
    void Advance(int samples);
    // The source had no more samples: the last buffer was padded and delivered,
    // and the input delivers nothing more.
    bool InputEnded() const { return input_ended_; }
    // Rate of the last open (0 before any).
    int Rate() const { return rate_; }

    bool HasInput() const override { return source_ != nullptr; }
    bool HasOutput() const override { return true; }
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

    class Stream;

  private:
    friend class Stream;
    SampleSource* source_;
    SampleSink* sink_;
    Stream* input_ = nullptr;
    Stream* output_ = nullptr;
    bool input_ended_ = false;
    int rate_ = 0;
};

}  // namespace mt
