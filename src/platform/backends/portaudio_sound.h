// A sound device on PortAudio: real sound cards through ALSA, PulseAudio or JACK.
// Mono 16-bit at the device rate in both directions, the default input and
// output device or ones picked by name. PortAudio's callback thread only copies
// samples between the device and the buffers the engine queued, through lock-free
// rings; it never locks, allocates or runs the engine. The engine thread posts the
// completed buffers as events when it polls the stream.
#pragma once
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace mt {

class PortAudioSoundDevice : public SoundDevice {
  public:
    // Empty names take the default devices. A name picks the device of exactly
    // that name, else the first whose name contains it.
    explicit PortAudioSoundDevice(std::string input_name = "", std::string output_name = "");
    ~PortAudioSoundDevice() override;
    PortAudioSoundDevice(const PortAudioSoundDevice&) = delete;
    PortAudioSoundDevice& operator=(const PortAudioSoundDevice&) = delete;

    // The names of the devices that can record (input) or play (output).
    std::vector<std::string> DeviceNames(SoundDirection dir) const;
    // What went wrong last, in words ("" if nothing did).
    const std::string& LastError() const { return last_error_; }

    bool HasInput() const override { return input_index_ >= 0; }
    bool HasOutput() const override { return output_index_ >= 0; }
    std::string Name(SoundDirection dir) const override;
    std::vector<std::string> Choices(SoundDirection dir) const override { return DeviceNames(dir); }
    bool Choose(const std::string& input, const std::string& output, std::string* error) override;
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override;

  private:
    int FindDevice(SoundDirection dir, const std::string& name);

    bool initialized_ = false;
    int input_index_ = -1, output_index_ = -1;
    std::string last_error_;
};

}  // namespace mt
