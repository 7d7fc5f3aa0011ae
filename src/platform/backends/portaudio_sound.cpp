#include "platform/backends/portaudio_sound.h"

#include <alsa/asoundlib.h>
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <portaudio.h>

namespace mt {

namespace {

// ALSA reports every configuration entry it cannot open while PortAudio probes
// the devices; those lines mean nothing to an operator, so they are not printed.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned long kFramesPerCallback = 256;   // 32 ms at 8000 samples/s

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
        p.suggestedLatency = info ? (dir_ == SoundDirection::Input ? info->defaultHighInputLatency
                                                                   : info->defaultHighOutputLatency)
                                  : 0.1;
        const bool input = dir_ == SoundDirection::Input;
        return Pa_OpenStream(&stream_, input ? &p : nullptr, input ? nullptr : &p, rate, kFramesPerCallback,
                             paClipOff, &PortAudioStream::Callback, this);
    }

    int Queue(int index, int16_t* data, int bytes) override {
        if (!stream_ || !data || bytes < 0) return paBadStreamPtr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back({index, data, bytes / 2});
        }
        // The output plays as soon as something is queued.
        if (dir_ == SoundDirection::Output && !Pa_IsStreamActive(stream_)) {
            PaError e = Pa_StartStream(stream_);
            if (e != paNoError) return e;
        }
        return 0;
    }
    int Start() override {
        if (!stream_) return paBadStreamPtr;
        if (Pa_IsStreamActive(stream_) == 1) return 0;
        PaError e = Pa_StartStream(stream_);
        return e == paNoError ? 0 : e;
    }
    int Stop() override {
        if (!stream_) return paBadStreamPtr;
        if (Pa_IsStreamStopped(stream_) == 0) Pa_StopStream(stream_);
        return 0;
    }
    int Reset() override {
        if (!stream_) return paBadStreamPtr;
        if (Pa_IsStreamStopped(stream_) == 0) {
            bool idle;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                idle = queued_.empty();
            }
            // Nothing left of ours: let what the device already holds play out (the
            // end of a transmission). Otherwise drop it at once (TX kill).
            if (dir_ == SoundDirection::Output && idle)
                Pa_StopStream(stream_);
            else
                Pa_AbortStream(stream_);
        }
        // The callback no longer runs: hand back every buffer still queued.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Buffer& b : queued_)
            events_->Push({SoundEvent::BufferDone, dir_, b.index, dir_ == SoundDirection::Input ? 0 : b.samples * 2});
        queued_.clear();
        pos_ = 0;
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

private:
    struct Buffer {
        int index;
        int16_t* data;
        int samples;
    };

    static int Callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self) {
        auto* s = static_cast<PortAudioStream*>(self);
        if (s->dir_ == SoundDirection::Input)
            s->TakeInput(static_cast<const int16_t*>(in), frames);
        else
            s->GiveOutput(static_cast<int16_t*>(out), frames);
        return paContinue;
    }

    // Copies recorded samples into the queued buffers; a full buffer goes to the engine.
    // With no buffer queued the samples are lost (the engine fell behind).
    void TakeInput(const int16_t* in, unsigned long frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        unsigned long done = 0;
        while (done < frames && !queued_.empty()) {
            Buffer& b = queued_.front();
            const unsigned long n = std::min<unsigned long>(frames - done, b.samples - pos_);
            if (in)
                std::memcpy(b.data + pos_, in + done, n * sizeof(int16_t));
            else
                std::memset(b.data + pos_, 0, n * sizeof(int16_t));
            pos_ += static_cast<int>(n);
            done += n;
            if (pos_ == b.samples) {
                events_->Push({SoundEvent::BufferDone, dir_, b.index, b.samples * 2});
                queued_.pop_front();
                pos_ = 0;
            }
        }
    }

    // Plays the queued buffers in order; silence while none is queued.
    void GiveOutput(int16_t* out, unsigned long frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        unsigned long done = 0;
        while (done < frames && !queued_.empty()) {
            Buffer& b = queued_.front();
            const unsigned long n = std::min<unsigned long>(frames - done, b.samples - pos_);
            std::memcpy(out + done, b.data + pos_, n * sizeof(int16_t));
            pos_ += static_cast<int>(n);
            done += n;
            if (pos_ == b.samples) {
                events_->Push({SoundEvent::BufferDone, dir_, b.index, b.samples * 2});
                queued_.pop_front();
                pos_ = 0;
            }
        }
        if (done < frames) std::memset(out + done, 0, (frames - done) * sizeof(int16_t));
    }

    SoundDirection dir_;
    SoundEventQueue* events_;
    PaStream* stream_ = nullptr;
    std::mutex mutex_;              // queued_ and pos_, shared with the callback thread
    std::deque<Buffer> queued_;
    int pos_ = 0;                   // samples done in the front buffer
};

}  // namespace

PortAudioSoundDevice::PortAudioSoundDevice(std::string input_name, std::string output_name) {
    snd_lib_error_set_handler(&QuietAlsa);
    PaError e = Pa_Initialize();
    if (e != paNoError) {
        last_error_ = std::string("PortAudio: ") + Pa_GetErrorText(e);
        return;
    }
    initialized_ = true;
    input_index_ = FindDevice(SoundDirection::Input, input_name);
    output_index_ = FindDevice(SoundDirection::Output, output_name);
}

PortAudioSoundDevice::~PortAudioSoundDevice() {
    if (initialized_) Pa_Terminate();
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
