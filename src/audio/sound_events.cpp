// Device events, posted by backends from any thread and taken by the engine thread.
#include <chrono>

#include "platform/sound_device.h"

namespace mt {

void SoundEventQueue::Push(const SoundEvent& e) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(e);
    }
    // Signalled after the lock is released, so a woken waiter need not block on mutex_. Wait
    // sleeps on cv_ only when wake_ is unset.
    cv_.notify_all();
    Wake();
}

bool SoundEventQueue::Pop(SoundEvent& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    return true;
}

// Takes the oldest event of one direction and leaves the rest in order, so draining a closing
// output keeps the input's events queued.
bool SoundEventQueue::PopDirection(SoundDirection dir, SoundEvent& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->dir == dir) {
            e = *it;
            events_.erase(it);
            return true;
        }
    }
    return false;
}

bool SoundEventQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.empty();
}

int SoundEventQueue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(events_.size());
}

void SoundEventQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

bool SoundEventQueue::Wait(int timeout_ms) {
    // Empty() locks mutex_ itself, so it must run without the lock held. The second check catches
    // an event pushed as the wait timed out; true from wake_ alone does not prove that one is
    // queued.
    if (wake_) return !Empty() || wake_->Wait(timeout_ms) || !Empty();
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !events_.empty(); });
}

}  // namespace mt
