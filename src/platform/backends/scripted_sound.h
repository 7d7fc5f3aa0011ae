// A scripted sound device for tests of the buffer cycles and error paths. It
// records every operation with its buffer index and posts an event only when the
// test says so (CompleteNext), except that Reset returns every queued buffer and
// Close posts Closed at once, as a real device does before those calls return.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace mt {

class ScriptedSoundDevice : public SoundDevice {
  public:
    enum class Op { Open, Queue, Start, Stop, Reset, Close };
    struct Call {
        SoundDirection dir;
        Op op;
        int index;  // buffer index for Queue, -1 otherwise
        int bytes;  // bytes for Queue
    };
    struct Pending {
        int index;
        int16_t* data;
        int bytes;
    };

    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Buffer indexes of the Queue calls of one direction, in order.
    std::vector<int> QueuedIndexes(SoundDirection dir) const;
    // Buffers queued and not yet completed, oldest first.
    const std::deque<Pending>& Outstanding(SoundDirection dir) const;
    // Samples of every output buffer completed so far.
    const std::vector<int16_t>& Played() const { return played_; }

    // Completes the oldest outstanding buffer of a direction and posts its
    // BufferDone. Input buffers are filled with `fill`. Returns false if none is queued.
    bool CompleteNext(SoundDirection dir, int16_t fill = 0);
    // Posts an event as the device would (for example a Closed the engine did not ask for).
    void Post(const SoundEvent& e);

    void SetPresent(bool input, bool output) { has_input_ = input, has_output_ = output; }
    void FailOpen(SoundDirection dir, int code) { fail_open_[Dir(dir)] = code; }
    void FailStart(int code) { fail_start_ = code; }
    // Queue calls of a direction fail with `code` after `ok` more succeed (code 0: never).
    void FailQueue(SoundDirection dir, int code, int ok = 0) { fail_queue_[Dir(dir)] = code, queue_ok_[Dir(dir)] = ok; }
    bool IsOpen(SoundDirection dir) const { return open_[Dir(dir)]; }
    // The open stream of a direction reports this many losses (input overruns,
    // output underruns) since it opened; opening a stream starts again at 0.
    void SetLosses(SoundDirection dir, uint32_t n) { losses_[Dir(dir)] = n; }
    int LastRate() const { return last_rate_; }

    bool HasInput() const override { return has_input_; }
    bool HasOutput() const override { return has_output_; }
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

  private:
    friend class ScriptedStream;
    static int Dir(SoundDirection d) { return d == SoundDirection::Input ? 0 : 1; }

    std::vector<Call> calls_;
    std::deque<Pending> pending_[2];
    std::vector<int16_t> played_;
    SoundEventQueue* events_[2] = {nullptr, nullptr};
    bool open_[2] = {false, false};
    uint32_t losses_[2] = {0, 0};
    bool has_input_ = true, has_output_ = true;
    int fail_open_[2] = {0, 0};
    int fail_start_ = 0;
    int fail_queue_[2] = {0, 0};
    int queue_ok_[2] = {0, 0};
    int last_rate_ = 0;
};

}  // namespace mt
