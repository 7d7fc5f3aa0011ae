/*
 * Plays the part of a sound card whose progress is driven by calls instead of time. A stream keeps
 * only its direction and a pointer to the device, so the device must outlive it; the call log,
 * waiting buffers and event queues all live in the device, mostly in one slot per direction. Open
 * stores the caller's event queue, Queue adds buffers to the waiting list, and CompleteNext takes
 * them off from the front and reports them to that queue.
 */
#include "platform/backends/scripted_sound.h"

#include <algorithm>

namespace mt {

class ScriptedStream : public SoundStream {
  public:
    ScriptedStream(ScriptedSoundDevice* dev, SoundDirection dir) : dev_(dev), dir_(dir) {}
    ~ScriptedStream() override { dev_->open_[D()] = false; }

    int Queue(int index, int16_t* data, int bytes) override {
        // Logged before the failure check, so refused calls show up in Calls and QueuedIndexes
        // too.
        dev_->calls_.push_back({dir_, ScriptedSoundDevice::Op::Queue, index, bytes});
        if (dev_->fail_queue_[D()] != 0) {
            // The allowance counts down to zero and stays there: after FailQueue(dir, 5, 2) two
            // calls succeed, and the third and later ones return 5 without keeping the buffer.
            if (dev_->queue_ok_[D()] == 0) return dev_->fail_queue_[D()];
            dev_->queue_ok_[D()] -= 1;
        }
        dev_->pending_[D()].push_back({index, data, bytes});
        return 0;
    }
    uint32_t Overruns() const override { return dir_ == SoundDirection::Input ? dev_->losses_[D()] : 0; }
    uint32_t Underruns() const override { return dir_ == SoundDirection::Output ? dev_->losses_[D()] : 0; }
    int Start() override {
        dev_->calls_.push_back({dir_, ScriptedSoundDevice::Op::Start, -1, 0});
        // One code serves both directions, unlike the open and queue failures.
        return dev_->fail_start_;
    }
    int Stop() override {
        dev_->calls_.push_back({dir_, ScriptedSoundDevice::Op::Stop, -1, 0});
        return 0;
    }
    int Reset() override {
        dev_->calls_.push_back({dir_, ScriptedSoundDevice::Op::Reset, -1, 0});
        auto& q = dev_->pending_[D()];
        // Input buffers come back with 0 bytes, as nothing was recorded into them. Output buffers
        // report their full size, yet their samples are not added to played_.
        for (const auto& p : q)
            dev_->events_[D()]->Push(
                {SoundEvent::BufferDone, dir_, p.index, dir_ == SoundDirection::Input ? 0 : p.bytes});
        q.clear();
        return 0;
    }
    int Close() override {
        dev_->calls_.push_back({dir_, ScriptedSoundDevice::Op::Close, -1, 0});
        dev_->open_[D()] = false;
        dev_->events_[D()]->Push({SoundEvent::Closed, dir_, -1, 0});
        return 0;
    }

  private:
    int D() const { return ScriptedSoundDevice::Dir(dir_); }
    ScriptedSoundDevice* dev_;
    SoundDirection dir_;
};

std::vector<int> ScriptedSoundDevice::QueuedIndexes(SoundDirection dir) const {
    std::vector<int> out;
    for (const Call& c : calls_)
        if (c.dir == dir && c.op == Op::Queue) out.push_back(c.index);
    return out;
}

const std::deque<ScriptedSoundDevice::Pending>& ScriptedSoundDevice::Outstanding(SoundDirection dir) const {
    return pending_[Dir(dir)];
}

bool ScriptedSoundDevice::CompleteNext(SoundDirection dir, int16_t fill) {
    auto& q = pending_[Dir(dir)];
    // Checked before the pop, so a refused call leaves the waiting list as it was.
    if (q.empty() || !events_[Dir(dir)]) return false;
    Pending p = q.front();
    q.pop_front();
    // Sizes are in bytes and samples take two, so a buffer of 320 bytes covers 160 samples.
    if (dir == SoundDirection::Input)
        std::fill(p.data, p.data + p.bytes / 2, fill);
    else
        played_.insert(played_.end(), p.data, p.data + p.bytes / 2);
    events_[Dir(dir)]->Push({SoundEvent::BufferDone, dir, p.index, p.bytes});
    return true;
}

void ScriptedSoundDevice::Post(const SoundEvent& e) {
    // Before the first successful Open of a direction there is no queue and the event is dropped.
    // Close keeps the pointer, so events can still be posted after it.
    if (events_[Dir(e.dir)]) events_[Dir(e.dir)]->Push(e);
}

std::unique_ptr<SoundStream> ScriptedSoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events,
                                                       int* error) {
    calls_.push_back({dir, Op::Open, -1, 0});
    const int d = Dir(dir);
    const bool present = dir == SoundDirection::Input ? has_input_ : has_output_;
    if (!present || fail_open_[d] != 0 || !events) {
        // A code set by FailOpen wins; an absent device or a null event queue gives 1.
        if (error) *error = fail_open_[d] != 0 ? fail_open_[d] : 1;
        return nullptr;
    }
    if (error) *error = 0;
    events_[d] = events;
    open_[d] = true;
    // Losses and waiting buffers start afresh for the new stream, while the call log, the played
    // samples and the failure settings carry over.
    losses_[d] = 0;
    pending_[d].clear();
    last_rate_ = rate;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    return std::make_unique<ScriptedStream>(this, dir);
}

}  // namespace mt
