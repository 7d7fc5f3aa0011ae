// The buffers of one sound stream, passed between the engine thread and a sound
// card's real-time callback without a lock, an allocation or a call into the
// engine on the callback's side.
//
// The engine thread queues buffers into one ring; the callback takes them in
// order, fills (input) or plays (output) them, and puts each completed buffer
// into a second ring. The engine thread collects completed buffers when it polls
// and turns them into BufferDone events on its own thread. Every buffer is in
// exactly one place at a time (queued, in the callback's hands, completed, or
// back with the engine), and no more than the capacity are ever given out, so
// neither ring can overflow.
//
// Input data that arrives with no buffer queued is lost and counted as an
// overrun; output silence played between two buffers because none was queued in
// time is counted as an underrun. Each run of lost input, each gap in the output,
// counts once.
//
// The last output buffer before the queue runs dry is handed back only once the
// device has played it out (`hold_frames` more frames, the device's latency), so
// the engine learns that a transmission has ended when it is audible to the
// end, and can then abort the stream at once without cutting its tail.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/backends/spsc_ring.h"
#include "platform/sound_device.h"

namespace mt {

class StreamBufferExchange {
  public:
    // Room for `capacity` buffers given out at once.
    StreamBufferExchange(SoundDirection dir, int capacity, int hold_frames = 0);

    // --- Engine thread ---
    // Gives buffer `index` of `samples` samples to the callback. False, and the
    // buffer stays with the caller, when `capacity` buffers are already out or
    // the arguments make no buffer.
    bool Queue(int index, int16_t* data, int samples);
    // Posts a BufferDone event for every buffer the callback has completed since
    // the last poll, in the order completed; returns how many.
    int Poll(SoundEventQueue* events);
    // Posts a BufferDone event for every buffer still given out: the completed
    // ones, the one in progress (with what it holds so far), then the queued ones,
    // and leaves the exchange empty and as new. Only while the callback cannot
    // run (its stream stopped, and stopping waits for a running callback).
    int ReturnAll(SoundEventQueue* events);
    // Buffers given out and not yet returned by Poll or ReturnAll.
    int Outstanding() const { return outstanding_; }
    uint32_t Overruns() const { return overruns_.load(std::memory_order_relaxed); }
    uint32_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }

    // --- Callback thread ---
    // One device period: `frames` recorded samples from `in` (null: silence) for
    // an input, or `frames` samples to play into `out` for an output. Returns
    // how many buffers it completed (the engine is then to be woken).
    int Process(const int16_t* in, int16_t* out, unsigned long frames);

  private:
    struct Buffer {
        int index = -1;
        int16_t* data = nullptr;
        int samples = 0;
        int done = 0;  // samples filled or played so far
    };

    void TakeInput(const int16_t* in, unsigned long frames);
    void GiveOutput(int16_t* out, unsigned long frames);
    void Complete(const Buffer& b);
    void PostDone(SoundEventQueue* events, const Buffer& b) const;

    const SoundDirection dir_;
    const int capacity_;
    const int hold_frames_;
    SpscRing<Buffer> queued_;     // engine -> callback
    SpscRing<Buffer> completed_;  // callback -> engine
    int outstanding_ = 0;         // engine thread only

    // The callback's own state; the engine touches it only in ReturnAll.
    Buffer current_;
    bool has_current_ = false;
    Buffer held_;  // output: the last buffer played, until the device has played it out
    bool has_held_ = false;
    int held_left_ = 0;     // frames still to go before held_ is handed back
    bool losing_ = false;   // input: the last period lost data
    bool played_ = false;   // output: audio has been played since the start
    bool starved_ = false;  // output: silence has been played since the last audio

    int completed_now_ = 0;  // buffers completed in the current Process call

    std::atomic<uint32_t> overruns_{0};
    std::atomic<uint32_t> underruns_{0};
};

}  // namespace mt
