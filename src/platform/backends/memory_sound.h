// A sound device in memory: input comes from a sample vector, delivered as full
// buffers as fast as the engine queues them; output is appended to a sample
// vector, each queued buffer completed at once and in order. Used by tests, the
// CLI and the file backend. Events are posted synchronously from the engine
// thread. The device must outlive the streams it opens.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backends/instant_streams.h"
#include "platform/sound_device.h"

namespace mt {

class MemorySoundDevice : public SoundDevice, private SampleSource, private SampleSink {
  public:
    MemorySoundDevice() = default;

    // Samples the input delivers from the next read on; replaces what is left.
    void SetInput(std::vector<int16_t> samples);
    void AppendInput(const std::vector<int16_t>& samples);
    // Once the input vector is used up, samples are pulled from here (a file read
    // as it is played, for example) until it returns 0. Empty: none.
    using InputPull = std::function<size_t(int16_t* dst, size_t n)>;
    void SetInputPull(InputPull pull) { pull_ = std::move(pull); }
    // Every input sample has been delivered (the last buffer padded with zeros).
    bool InputExhausted() const { return input_pos_ >= input_.size(); }
    size_t InputRemaining() const { return input_.size() - input_pos_; }

    const std::vector<int16_t>& Output() const { return output_; }
    std::vector<int16_t> TakeOutput();

    // "No device" for one direction (both present by default).
    void SetPresent(bool input, bool output);
    // The next opens of a direction fail with this code (0: open normally again).
    void FailOpen(SoundDirection dir, int code);
    // Rate asked for at the last open of a direction (0 before any).
    int OpenRate(SoundDirection dir) const { return dir == SoundDirection::Input ? in_rate_ : out_rate_; }
    // Streams of each direction opened so far.
    int OpenCount(SoundDirection dir) const { return dir == SoundDirection::Input ? in_opens_ : out_opens_; }
    bool IsOpen(SoundDirection dir) const { return dir == SoundDirection::Input ? in_open_ : out_open_; }

    bool HasInput() const override { return has_input_; }
    bool HasOutput() const override { return has_output_; }
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

  private:
    size_t Read(int16_t* dst, size_t n) override;
    int Write(const int16_t* src, size_t n) override;

    std::vector<int16_t> input_;
    size_t input_pos_ = 0;
    InputPull pull_;
    std::vector<int16_t> output_;
    bool has_input_ = true, has_output_ = true;
    int fail_input_ = 0, fail_output_ = 0;
    int in_rate_ = 0, out_rate_ = 0;
    int in_opens_ = 0, out_opens_ = 0;
    bool in_open_ = false, out_open_ = false;
};

}  // namespace mt
