// A sound device that paces itself as a sound card does, for tests and
// measurements: every open stream has a thread of its own that, once per device
// period, records from the input feed or plays into the output record through
// the same lock-free buffer exchange as the sound card backend, and then wakes
// the engine through the event queue's wake-up. Its threads push no event: the
// engine learns of completed buffers only when it is woken and polls, exactly as
// with a real card. Its clock may run fast or slow by a given number of ppm.
//
// It can also fail as a card does: the output can stall (no buffer completes
// while the stream looks alive) and the device can be unplugged (running streams
// stop by themselves and opens fail until it is plugged in again).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace mt {

class PacedSoundDevice : public SoundDevice {
  public:
    // Samples per device period (32 ms at 8000 samples/s, as the card backend asks).
    static constexpr int kPeriodFrames = 256;
    // Error code of an open while the device is unplugged.
    static constexpr int kUnplugged = -9996;

    explicit PacedSoundDevice(int ppm = 0, std::string name = "Paced test card");
    ~PacedSoundDevice() override;
    PacedSoundDevice(const PacedSoundDevice&) = delete;
    PacedSoundDevice& operator=(const PacedSoundDevice&) = delete;

    // Samples the input records next, after what is still to come; silence after them.
    void Feed(const std::vector<int16_t>& samples);
    // Samples of the feed not yet recorded.
    size_t FeedLeft() const;
    // Everything the output has played so far (silence between buffers included).
    std::vector<int16_t> Played() const;
    size_t PlayedCount() const;
    void ClearPlayed();
    // Nonzero samples played so far (the audible part of the output).
    size_t AudibleCount() const;
    // The output stops taking samples: no output buffer completes until it resumes.
    void StallOutput(bool on) { stalled_.store(on); }
    // Pulled out: running streams stop by themselves, opens fail. Plug() undoes it.
    void Unplug() { unplugged_.store(true); }
    void Plug() { unplugged_.store(false); }
    // Streams open now.
    int OpenStreams() const { return open_streams_.load(); }
    // When a stream last completed a buffer (steady clock, nanoseconds since its epoch).
    int64_t LastCompletionNs() const { return last_completion_ns_.load(); }

    bool HasInput() const override { return !unplugged_.load(); }
    bool HasOutput() const override { return !unplugged_.load(); }
    std::string Name(SoundDirection) const override { return name_; }
    // One card to choose, by its name (or the default).
    std::vector<std::string> Choices(SoundDirection) const override { return {name_}; }
    bool Choose(const std::string& input, const std::string& output, std::string* error) override;
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

  private:
    friend class PacedStream;
    // The device thread's side.
    void Record(int16_t* dst, int n);
    void Play(const int16_t* src, int n);

    const int ppm_;
    const std::string name_;
    mutable std::mutex mutex_;  // the feed and the record (the test's side, not a callback)
    std::vector<int16_t> feed_;
    size_t feed_pos_ = 0;
    std::vector<int16_t> played_;
    size_t audible_ = 0;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> unplugged_{false};
    std::atomic<int> open_streams_{0};
    std::atomic<int64_t> last_completion_ns_{0};
};

}  // namespace mt
