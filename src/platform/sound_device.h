// One direction of a sound card: mono 16-bit PCM at a given rate, fixed-size
// buffers queued by the audio engine and given back one by one as events.
//
// A backend never calls into the engine from its own threads: it appends events
// to the queue given at open, and the engine thread drains that queue in order
// (SndModem's event pump). A backend whose own thread must not lock or allocate
// (a real-time sound callback) instead keeps what its thread completed and posts
// it from Poll(), which the pump calls on the engine thread before it drains.
// The close operations drain the events of their own direction synchronously,
// so a backend must have posted every event that Stop(), Reset() or Close()
// causes before that call returns: after Reset() a BufferDone for every buffer
// still queued, after Close() the Closed event.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace mt {

enum class SoundDirection { Input, Output };

struct SoundEvent {
    enum Kind { Opened, BufferDone, Closed } kind;
    SoundDirection dir;
    int buffer = -1;  // index of the buffer (as given to Queue) for BufferDone
    int bytes = 0;    // bytes filled (input) or played (output)
};

// Thread-safe FIFO of device events; backends push, the engine thread pops.
class SoundEventQueue {
  public:
    void Push(const SoundEvent& e);
    bool Pop(SoundEvent& e);
    // Pops the oldest event of one direction only.
    bool PopDirection(SoundDirection dir, SoundEvent& e);
    bool Empty() const;
    int Size() const;
    void Clear();
    // Blocks until an event arrives or timeout_ms passes; returns whether one is there.
    bool Wait(int timeout_ms);
    // Called after every Push, on the pushing thread (for example to wake a GUI
    // event loop). Set it before any stream is opened.
    void SetWakeup(std::function<void()> wakeup);

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<SoundEvent> events_;
    std::function<void()> wakeup_;
};

class SoundStream {
  public:
    virtual ~SoundStream() = default;
    // Queues buffer `index` (data stays owned by the caller until BufferDone).
    // Input: filled by the device. Output: `bytes` to play. Returns 0 or an error code.
    virtual int Queue(int index, int16_t* data, int bytes) = 0;
    virtual int Start() = 0;  // input only; output plays as queued
    virtual int Stop() = 0;
    // Returns every queued buffer as a BufferDone event (unplayed/unfilled).
    virtual int Reset() = 0;
    // Closes the stream; a Closed event follows.
    virtual int Close() = 0;
    // Posts the events the stream's own thread has completed since the last
    // call; returns how many. Streams that post at once have nothing to do here.
    virtual int Poll() { return 0; }
    // Since the stream opened: runs of input samples lost because no buffer was
    // queued (overruns), gaps of silence played between output buffers because
    // none was queued in time (underruns).
    virtual uint32_t Overruns() const { return 0; }
    virtual uint32_t Underruns() const { return 0; }
};

class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    virtual bool HasInput() const = 0;
    virtual bool HasOutput() const = 0;
    // Opens one direction. Returns nullptr and sets *error (non-zero) on failure.
    virtual std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) = 0;
};

}  // namespace mt
