/*
 * Stands in for a sound card whose time moves only through Advance. Open hands the caller a Stream
 * and keeps a raw pointer to it, one per direction. Buffers queued on the stream are filled or
 * played front first as samples pass, and go back as BufferDone events on the queue given to Open.
 * Stream and device point at each other, so whichever ends first must break the link: Detach does
 * it for the stream, and the device's destructor closes what is still open.
 */
#include "band/clocked_sound.h"

#include <algorithm>

namespace mt {

class ClockedSoundDevice::Stream : public SoundStream {
  public:
    Stream(ClockedSoundDevice* device, SoundDirection dir, SoundEventQueue* events)
        : device_(device), dir_(dir), events_(events) {}
    ~Stream() override { Detach(); }

    int Queue(int index, int16_t* data, int bytes) override {
        if (!device_ || !data || bytes < 0) return 1;
        // Only the pointer is kept, so the caller's memory must stay valid until this buffer's
        // BufferDone. 4000 bytes count as 2000 samples.
        queued_.push_back({index, data, bytes / 2, 0});
        return 0;
    }
    int Start() override {
        if (!device_) return 1;
        started_ = true;
        return 0;
    }
    int Stop() override {
        started_ = false;
        return 0;
    }
    int Reset() override {
        started_ = false;
        // Unfinished buffers go back in queue order with a byte count of 0, which sets them apart
        // from filled or played ones.
        for (const Buffer& b : queued_) events_->Push({SoundEvent::BufferDone, dir_, b.index, 0});
        queued_.clear();
        return 0;
    }
    int Close() override {
        if (!device_) return 1;
        // The order matters: buffers return before Closed is posted, and Detach frees the
        // direction for a new Open. A second Close finds no device and posts nothing.
        Reset();
        Detach();
        events_->Push({SoundEvent::Closed, dir_, -1, 0});
        return 0;
    }

    // Lets n samples pass through the queued buffers.
    void Advance(int n) {
        if (dir_ == SoundDirection::Input) {
            if (started_) AdvanceInput(n);
        } else {
            AdvanceOutput(n);  // an output plays as soon as something is queued
        }
    }

  private:
    struct Buffer {
        int index;
        int16_t* data;
        int samples;
        int done;  // samples filled or played so far
    };

    void AdvanceInput(int n) {
        // With no buffer queued the source is not read, so a recording waits instead of losing
        // samples. With n = 3000 and two 2000-sample buffers, the first is delivered and the
        // second is left at done = 1000.
        while (n > 0 && !queued_.empty() && !device_->input_ended_) {
            Buffer& b = queued_.front();
            int want = std::min(n, b.samples - b.done);
            int got = int(device_->source_->Read(b.data + b.done, size_t(want)));
            b.done += got;
            n -= got;
            if (got < want) {
                // The end of the input: pad and deliver what there is, then nothing more.
                device_->input_ended_ = true;
                // The source ended exactly on a buffer boundary: the untouched buffer stays queued
                // rather than being delivered as pure silence.
                if (b.done == 0) break;
                std::fill(b.data + b.done, b.data + b.samples, int16_t{0});
                b.done = b.samples;
            }
            if (b.done == b.samples) {
                events_->Push({SoundEvent::BufferDone, dir_, b.index, b.samples * 2});
                queued_.pop_front();
            }
        }
    }

    void AdvanceOutput(int n) {
        while (n > 0 && !queued_.empty()) {
            Buffer& b = queued_.front();
            int take = std::min(n, b.samples - b.done);
            // Without a sink the samples are still counted as played, so buffers return at the
            // same pace. An empty buffer completes here without using up any of n.
            if (device_->sink_ && take > 0) device_->sink_->Write(b.data + b.done, size_t(take));
            b.done += take;
            n -= take;
            if (b.done == b.samples) {
                events_->Push({SoundEvent::BufferDone, dir_, b.index, b.samples * 2});
                queued_.pop_front();
            }
        }
    }

    void Detach() {
        if (!device_) return;
        if (device_->input_ == this) device_->input_ = nullptr;
        if (device_->output_ == this) device_->output_ = nullptr;
        device_ = nullptr;
    }

    ClockedSoundDevice* device_;
    SoundDirection dir_;
    SoundEventQueue* events_;
    std::deque<Buffer> queued_;
    bool started_ = false;
};

ClockedSoundDevice::ClockedSoundDevice(SampleSource* source, SampleSink* sink) : source_(source), sink_(sink) {}

ClockedSoundDevice::~ClockedSoundDevice() {
    // Streams that outlive the device report errors from then on.
    if (input_) input_->Close();
    if (output_) output_->Close();
}

std::unique_ptr<SoundStream> ClockedSoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events,
                                                      int* error) {
    const bool input = dir == SoundDirection::Input;
    // A direction holds one stream at a time, and input also needs a source. The slot is free
    // again once the earlier stream is closed or destroyed.
    if ((input && (!source_ || input_)) || (!input && output_) || !events) {
        if (error) *error = 1;
        return nullptr;
    }
    auto s = std::make_unique<Stream>(this, dir, events);
    (input ? input_ : output_) = s.get();
    rate_ = rate;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    return s;
}

void ClockedSoundDevice::Advance(int samples) {
    if (samples <= 0) return;
    // Input goes first, so a source that is also the sink, as SimulatedBand can be, returns this
    // block before it receives what the same call plays.
    if (input_) input_->Advance(samples);
    if (output_) output_->Advance(samples);
}

}  // namespace mt
