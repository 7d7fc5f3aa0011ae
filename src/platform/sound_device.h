// One direction of a sound card: mono 16-bit PCM at a given rate, fixed-size
// buffers queued by the audio engine and given back one by one as events.
//
// A backend never calls into the engine from its own threads: it appends events
// to the queue given at open, and the engine thread drains that queue in order
// (SndModem's event pump). A backend whose own thread must not lock or allocate
// (a real-time sound callback) instead keeps what its thread completed, gives the
// queue's wake-up (SoundEventQueue::Wake) and posts the completed buffers from
// Poll(), which the pump calls on the engine thread before it drains.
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
#include <vector>

namespace mt {

enum class SoundDirection { Input, Output };

struct SoundEvent {
    enum Kind { Opened, BufferDone, Closed } kind;
    SoundDirection dir;
    int buffer = -1;  // index of the buffer (as given to Queue) for BufferDone
    int bytes = 0;    // bytes filled (input) or played (output)
};

// How the engine thread learns that a device has something for it: signalled
// from any thread, a sound card's real-time callback included (so no lock, no
// allocation), and waited on or watched by the front end's event loop.
class SoundWake {
  public:
    virtual ~SoundWake() = default;
    // Any thread, real-time safe.
    virtual void Signal() = 0;
    // Engine thread: blocks until signalled or timeout_ms passes; true when it
    // was signalled. Takes the signals given so far.
    virtual bool Wait(int timeout_ms) = 0;
    // Engine thread: takes the signals given so far without waiting; true if any.
    virtual bool Take() = 0;
    // A descriptor that is readable while a signal is pending, for an event loop
    // to watch (-1: none).
    virtual int Fd() const { return -1; }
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
    // Blocks until an event arrives, the wake-up is signalled or timeout_ms
    // passes; returns whether an event is there or the wake-up was signalled.
    bool Wait(int timeout_ms);
    // The wake-up every Push and every stream's Wake signals. Set it before any
    // stream is opened; it must outlive the streams (null: none).
    void SetWake(SoundWake* wake) { wake_ = wake; }
    SoundWake* GetWake() const { return wake_; }
    // Signals the wake-up; real-time safe (a stream's own thread calls it when it
    // has completed buffers that its Poll() will post).
    void Wake() {
        if (wake_) wake_->Signal();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<SoundEvent> events_;
    SoundWake* wake_ = nullptr;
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
    // The stream stopped by itself while running: the device went away or failed.
    // Its buffers stay with it until Reset or Close.
    virtual bool Lost() const { return false; }
};

class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    virtual bool HasInput() const = 0;
    virtual bool HasOutput() const = 0;
    // The name of the device of one direction, as the operator knows it ("" : none).
    virtual std::string Name(SoundDirection dir) const {
        (void)dir;
        return "";
    }
    // A device that stands for a choice of cards (the sound system's devices) lists
    // them by name per direction and picks one per direction ("": the default),
    // looking afresh for what is plugged in now. Only while no stream is open.
    // False, with *error naming what is missing, when a name is not there (that
    // direction then has no device).
    virtual std::vector<std::string> Choices(SoundDirection dir) const {
        (void)dir;
        return {};
    }
    virtual bool Choose(const std::string& input, const std::string& output, std::string* error) {
        (void)input, (void)output;
        if (error) *error = "this sound device offers no choice";
        return false;
    }
    // Opens one direction. Returns nullptr and sets *error (non-zero) on failure.
    virtual std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) = 0;
};

}  // namespace mt
