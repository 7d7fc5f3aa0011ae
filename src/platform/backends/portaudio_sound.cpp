#include "platform/backends/portaudio_sound.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include "platform/backends/stream_buffer_exchange.h"

namespace mt {

namespace {

// ALSA reports every configuration entry it cannot open while PortAudio probes
// the devices; those lines mean nothing to an operator, so they are not printed.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned long kFramesPerCallback = 256;  // 32 ms at 8000 samples/s
// Buffers a stream takes at once: more than the engine ever queues (8 in, 16 out).
constexpr int kMaxQueued = 32;

// One direction on a PortAudio stream. PortAudio's callback thread only copies
// samples through the stream's buffer exchange (no lock, no allocation, no
// engine); everything else, events included, happens on the engine thread.
class PortAudioStream : public SoundStream {
  public:
    PortAudioStream(SoundDirection dir, SoundEventQueue* events) : dir_(dir), events_(events) {}
    ~PortAudioStream() override {
        if (stream_) {
            Pa_AbortStream(stream_);
            Pa_CloseStream(stream_);
        }
    }

    PaError OpenStream(int device, int rate) {
        PaStreamParameters p{};
        p.device = device;
        p.channelCount = 1;
        p.sampleFormat = paInt16;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        p.suggestedLatency =
            info ? (dir_ == SoundDirection::Input ? info->defaultHighInputLatency : info->defaultHighOutputLatency)
                 : 0.1;
        const bool input = dir_ == SoundDirection::Input;
        PaError e = Pa_OpenStream(&stream_, input ? &p : nullptr, input ? nullptr : &p, rate, kFramesPerCallback,
                                  paClipOff, &PortAudioStream::Callback, this);
        if (e != paNoError) {
            stream_ = nullptr;
            return e;
        }
        Pa_SetStreamFinishedCallback(stream_, &PortAudioStream::Finished);
        // The last output buffer is handed back once the device's latency has
        // passed after it, that is when it has been heard (at most a second).
        int hold = 0;
        if (!input) {
            const PaStreamInfo* si = Pa_GetStreamInfo(stream_);
            const double latency = si ? std::clamp(si->outputLatency, 0.0, 1.0) : 0.0;
            hold = static_cast<int>(std::ceil(latency * rate));
        }
        // Allocated here, before the callback can first run (at start).
        exchange_ = std::make_unique<StreamBufferExchange>(dir_, kMaxQueued, hold);
        return paNoError;
    }

    int Queue(int index, int16_t* data, int bytes) override {
        if (!stream_) return paBadStreamPtr;
        if (!data || bytes < 0) return paBadBufferPtr;
        if (exchange_->Outstanding() >= kMaxQueued) return paInsufficientMemory;
        // The output plays as soon as something is queued. It starts first, so a
        // start that fails leaves the buffer with the caller and nothing counted.
        if (dir_ == SoundDirection::Output && Pa_IsStreamActive(stream_) != 1) {
            if (running_) return paDeviceUnavailable;  // it ended by itself: the device is lost
            Halt();
            PaError e = Pa_StartStream(stream_);
            if (e != paNoError) return e;
            running_ = true;
        }
        return exchange_->Queue(index, data, bytes / 2) ? 0 : paInsufficientMemory;
    }
    int Start() override {
        if (!stream_) return paBadStreamPtr;
        if (Pa_IsStreamActive(stream_) == 1) return 0;
        Halt();
        PaError e = Pa_StartStream(stream_);
        if (e != paNoError) return e;
        running_ = true;
        return 0;
    }
    // Stops at once, and posts what the callback completed before it stopped.
    int Stop() override {
        if (!stream_) return paBadStreamPtr;
        Halt();
        exchange_->Poll(events_);
        return 0;
    }
    // Stops at once and hands back every buffer. Nothing audible is cut when a
    // transmission has ended: its last buffer came back only after it was heard.
    int Reset() override {
        if (!stream_) return paBadStreamPtr;
        Halt();
        exchange_->ReturnAll(events_);
        return 0;
    }
    int Close() override {
        if (!stream_) return paBadStreamPtr;
        Reset();
        PaError e = Pa_CloseStream(stream_);
        stream_ = nullptr;
        events_->Push({SoundEvent::Closed, dir_, -1, 0});
        return e == paNoError ? 0 : e;
    }
    int Poll() override { return stream_ ? exchange_->Poll(events_) : 0; }
    // Started by the engine and not stopped by it, yet no longer running.
    bool Lost() const override { return stream_ && running_ && Pa_IsStreamActive(stream_) != 1; }
    uint32_t Overruns() const override { return exchange_ ? exchange_->Overruns() : 0; }
    uint32_t Underruns() const override { return exchange_ ? exchange_->Underruns() : 0; }

  private:
    // PortAudio's thread: copies, and wakes the engine when a buffer completed.
    static int Callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self) {
        auto* s = static_cast<PortAudioStream*>(self);
        if (s->exchange_->Process(static_cast<const int16_t*>(in), static_cast<int16_t*>(out), frames) > 0)
            s->events_->Wake();
        return paContinue;
    }
    // The stream became inactive: stopped by the engine, or ended by itself (a
    // device error). The engine is woken to look (Lost).
    static void Finished(void* self) { static_cast<PortAudioStream*>(self)->events_->Wake(); }

    // Aborting drops what the device still holds instead of waiting for it to
    // play, so the engine thread waits at most for a callback period in progress.
    // Once it returns the callback no longer runs.
    void Halt() {
        running_ = false;
        if (Pa_IsStreamStopped(stream_) == 0) Pa_AbortStream(stream_);
    }

    SoundDirection dir_;
    SoundEventQueue* events_;
    PaStream* stream_ = nullptr;
    bool running_ = false;  // started by the engine and not stopped by it since
    std::unique_ptr<StreamBufferExchange> exchange_;
};

// PortAudio probes every sound system it was built with; one that is not running
// (JACK, above all) prints its failure to connect straight onto stderr. Those
// lines mean nothing to an operator: stderr is quiet while PortAudio starts, and
// no sound server is started just to be probed.
PaError QuietInitialize() {
    setenv("JACK_NO_START_SERVER", "1", 0);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    PaError e = Pa_Initialize();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return e;
}

}  // namespace

PortAudioSoundDevice::PortAudioSoundDevice(std::string input_name, std::string output_name) {
    snd_lib_error_set_handler(&QuietAlsa);
    PaError e = QuietInitialize();
    if (e != paNoError) {
        last_error_ = std::string("PortAudio: ") + Pa_GetErrorText(e);
        return;
    }
    initialized_ = true;
    input_index_ = FindDevice(SoundDirection::Input, input_name);
    output_index_ = FindDevice(SoundDirection::Output, output_name);
}

bool PortAudioSoundDevice::Choose(const std::string& input, const std::string& output, std::string* error) {
    // Started afresh, PortAudio sees the devices plugged in since.
    if (initialized_) Pa_Terminate();
    initialized_ = false;
    input_index_ = output_index_ = -1;
    last_error_.clear();
    PaError e = QuietInitialize();
    if (e != paNoError) {
        last_error_ = std::string("PortAudio: ") + Pa_GetErrorText(e);
    } else {
        initialized_ = true;
        input_index_ = FindDevice(SoundDirection::Input, input);
        std::string in_error = last_error_;
        output_index_ = FindDevice(SoundDirection::Output, output);
        if (!in_error.empty() && last_error_ != in_error) last_error_ = in_error + "; " + last_error_;
    }
    if (error) *error = last_error_;
    return last_error_.empty();
}

PortAudioSoundDevice::~PortAudioSoundDevice() {
    if (initialized_) Pa_Terminate();
}

std::string PortAudioSoundDevice::Name(SoundDirection dir) const {
    const int i = dir == SoundDirection::Input ? input_index_ : output_index_;
    const PaDeviceInfo* d = initialized_ && i >= 0 ? Pa_GetDeviceInfo(i) : nullptr;
    return d && d->name ? d->name : "";
}

std::vector<std::string> PortAudioSoundDevice::DeviceNames(SoundDirection dir) const {
    std::vector<std::string> names;
    if (!initialized_) return names;
    for (int i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
        if (!d) continue;
        int channels = dir == SoundDirection::Input ? d->maxInputChannels : d->maxOutputChannels;
        if (channels > 0) names.push_back(d->name);
    }
    return names;
}

int PortAudioSoundDevice::FindDevice(SoundDirection dir, const std::string& name) {
    const bool input = dir == SoundDirection::Input;
    if (name.empty()) {
        PaDeviceIndex i = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
        return i == paNoDevice ? -1 : i;
    }
    int partial = -1;
    for (int i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
        if (!d || (input ? d->maxInputChannels : d->maxOutputChannels) <= 0) continue;
        if (name == d->name) return i;
        if (partial < 0 && std::strstr(d->name, name.c_str())) partial = i;
    }
    if (partial < 0) {
        std::string list;
        for (const std::string& n : DeviceNames(dir)) list += (list.empty() ? "" : ", ") + n;
        last_error_ = std::string("no sound ") + (input ? "input" : "output") + " device named \"" + name +
                      "\" (there are: " + (list.empty() ? "none" : list) + ")";
    }
    return partial;
}

std::unique_ptr<SoundStream> PortAudioSoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events,
                                                        int* error) {
    const int device = dir == SoundDirection::Input ? input_index_ : output_index_;
    if (device < 0 || !events) {
        if (error) *error = paInvalidDevice;
        return nullptr;
    }
    auto stream = std::make_unique<PortAudioStream>(dir, events);
    PaError e = stream->OpenStream(device, rate);
    if (e != paNoError) {
        last_error_ = std::string("PortAudio: ") + Pa_GetErrorText(e);
        if (error) *error = e;
        return nullptr;
    }
    if (error) *error = 0;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    return stream;
}

}  // namespace mt
