#include "platform/backends/memory_sound.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace mt {

namespace {
struct QueuedBuffer {
    int index;
    int16_t* data;
    int bytes;
};
}  // namespace

class MemoryInputStream : public SoundStream {
public:
    MemoryInputStream(MemorySoundDevice* dev, SoundEventQueue* events) : dev_(dev), events_(events) {}
    ~MemoryInputStream() override {
        if (!closed_) dev_->in_open_ = false;
    }

    int Queue(int index, int16_t* data, int bytes) override {
        if (closed_ || !data || bytes <= 0) return 1;
        queued_.push_back({index, data, bytes});
        Fill();
        return 0;
    }
    int Start() override {
        if (closed_) return 1;
        started_ = true;
        Fill();
        return 0;
    }
    int Stop() override {
        started_ = false;
        return 0;
    }
    int Reset() override {
        started_ = false;
        for (const QueuedBuffer& b : queued_) events_->Push({SoundEvent::BufferDone, SoundDirection::Input, b.index, 0});
        queued_.clear();
        return 0;
    }
    int Close() override {
        if (closed_) return 1;
        Reset();
        closed_ = true;
        dev_->in_open_ = false;
        events_->Push({SoundEvent::Closed, SoundDirection::Input, -1, 0});
        return 0;
    }

private:
    // Fills queued buffers while input remains; the last one is padded with zeros.
    void Fill() {
        while (started_ && !queued_.empty() && !dev_->InputExhausted()) {
            QueuedBuffer b = queued_.front();
            queued_.pop_front();
            const size_t want = static_cast<size_t>(b.bytes / 2);
            const size_t n = std::min(want, dev_->InputRemaining());
            std::memcpy(b.data, dev_->input_.data() + dev_->input_pos_, n * 2);
            std::fill(b.data + n, b.data + want, int16_t{0});
            dev_->input_pos_ += n;
            events_->Push({SoundEvent::BufferDone, SoundDirection::Input, b.index, b.bytes});
        }
    }

    MemorySoundDevice* dev_;
    SoundEventQueue* events_;
    std::deque<QueuedBuffer> queued_;
    bool started_ = false;
    bool closed_ = false;
};

class MemoryOutputStream : public SoundStream {
public:
    MemoryOutputStream(MemorySoundDevice* dev, SoundEventQueue* events) : dev_(dev), events_(events) {}
    ~MemoryOutputStream() override {
        if (!closed_) dev_->out_open_ = false;
    }

    int Queue(int index, int16_t* data, int bytes) override {
        if (closed_ || !data || bytes < 0) return 1;
        dev_->output_.insert(dev_->output_.end(), data, data + bytes / 2);
        events_->Push({SoundEvent::BufferDone, SoundDirection::Output, index, bytes});
        return 0;
    }
    int Start() override { return 0; }
    int Stop() override { return 0; }
    int Reset() override { return 0; }   // every buffer was completed when queued
    int Close() override {
        if (closed_) return 1;
        closed_ = true;
        dev_->out_open_ = false;
        events_->Push({SoundEvent::Closed, SoundDirection::Output, -1, 0});
        return 0;
    }

private:
    MemorySoundDevice* dev_;
    SoundEventQueue* events_;
    bool closed_ = false;
};

void MemorySoundDevice::SetInput(std::vector<int16_t> samples) {
    input_ = std::move(samples);
    input_pos_ = 0;
}

void MemorySoundDevice::AppendInput(const std::vector<int16_t>& samples) {
    input_.insert(input_.end(), samples.begin(), samples.end());
}

std::vector<int16_t> MemorySoundDevice::TakeOutput() {
    std::vector<int16_t> out;
    out.swap(output_);
    return out;
}

void MemorySoundDevice::SetPresent(bool input, bool output) {
    has_input_ = input;
    has_output_ = output;
}

void MemorySoundDevice::FailOpen(SoundDirection dir, int code) {
    (dir == SoundDirection::Input ? fail_input_ : fail_output_) = code;
}

std::unique_ptr<SoundStream> MemorySoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events,
                                                     int* error) {
    const bool input = dir == SoundDirection::Input;
    const int fail = input ? fail_input_ : fail_output_;
    const bool present = input ? has_input_ : has_output_;
    if (!events || !present || fail != 0) {
        if (error) *error = fail != 0 ? fail : 1;
        return nullptr;
    }
    if (error) *error = 0;
    (input ? in_rate_ : out_rate_) = rate;
    (input ? in_opens_ : out_opens_) += 1;
    (input ? in_open_ : out_open_) = true;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    if (input) return std::make_unique<MemoryInputStream>(this, events);
    return std::make_unique<MemoryOutputStream>(this, events);
}

}  // namespace mt
