// What the sound engine serves: the station's receive dispatch, the transmit driver
// of the channel that is on the air, and the keying. The engine calls these when
// buffers come back; it reaches nothing of the channels itself.
#pragma once
#include <cstdint>

namespace mt {

class SoundClient {
  public:
    // One input buffer, bytes at the device rate, for every receiver of the station.
    virtual void DispatchInput(const int16_t* raw, int bytes) = 0;
    // Whether a block replayed from the history has a receiver to go to (the active
    // channel's), and the replay of one block at 8000 samples/s.
    virtual bool CanReplay() const = 0;
    virtual void Replay(const int16_t* samples, int count) = 0;

    // The over on the air (the active channel's transmission).
    virtual bool OverRunning() const = 0;     // a transmission is under way
    virtual bool OverWantsAudio() const = 0;  // ... and its driver has more to give
    virtual bool OverEnding() const = 0;      // the stop was asked or the driver finished
    virtual void PumpOver() = 0;              // runs the driver while the output has room
    virtual void FinishOver() = 0;            // asks the stop and marks the driver finished
    virtual void ReturnToReceive() = 0;       // the over's audio is out: back to receiving
    virtual void ReleasePtt() = 0;

  protected:
    ~SoundClient() = default;
};

}  // namespace mt
