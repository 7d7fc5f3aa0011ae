/*
 * Carries sample buffers through two rings between a thread that queues and polls and a callback
 * that fills or plays them. Queue feeds the first ring, Process drains it one device period at a
 * time, and Complete fills the second, which Poll turns into events. The buffer in progress is
 * kept between Process calls, so buffer and period lengths need not match.
 */
#include "platform/backends/stream_buffer_exchange.h"

#include <algorithm>
#include <cstring>

namespace mt {

StreamBufferExchange::StreamBufferExchange(SoundDirection dir, int capacity, int hold_frames)
    : dir_(dir), capacity_(std::max(capacity, 1)), hold_frames_(std::max(hold_frames, 0)),
      queued_(static_cast<size_t>(capacity_)), completed_(static_cast<size_t>(capacity_)) {}

bool StreamBufferExchange::Queue(int index, int16_t* data, int samples) {
    // A completed buffer still counts as out until Poll collects it, which keeps the second ring
    // from overflowing. Zero samples are accepted, even with null data.
    if (samples < 0 || (samples > 0 && !data) || outstanding_ >= capacity_) return false;
    // Cannot fail: with at most capacity_ buffers out, the ring has room.
    if (!queued_.Push({index, data, samples, 0})) return false;
    ++outstanding_;
    return true;
}

void StreamBufferExchange::PostDone(SoundEventQueue* events, const Buffer& b) const {
    // Samples are 16-bit, so the size is posted in bytes: 160 samples done give 320.
    events->Push({SoundEvent::BufferDone, dir_, b.index, b.done * 2});
}

int StreamBufferExchange::Poll(SoundEventQueue* events) {
    int n = 0;
    Buffer b;
    while (completed_.Pop(b)) {
        --outstanding_;
        PostDone(events, b);
        ++n;
    }
    return n;
}

// Completed, held, current, queued is the order in which the buffers were given, so the events
// keep it. The overrun and underrun counts are not reset.
int StreamBufferExchange::ReturnAll(SoundEventQueue* events) {
    int n = Poll(events);
    if (has_held_) {
        PostDone(events, held_);
        --outstanding_;
        ++n;
    }
    if (has_current_) {
        PostDone(events, current_);
        --outstanding_;
        ++n;
    }
    Buffer b;
    while (queued_.Pop(b)) {
        PostDone(events, b);
        --outstanding_;
        ++n;
    }
    has_held_ = has_current_ = false;
    held_left_ = 0;
    losing_ = played_ = starved_ = false;
    return n;
}

int StreamBufferExchange::Process(const int16_t* in, int16_t* out, unsigned long frames) {
    completed_now_ = 0;
    if (dir_ == SoundDirection::Input)
        TakeInput(in, frames);
    else
        GiveOutput(out, frames);
    return completed_now_;
}

// Cannot fail: a buffer is completed at most once per time it was queued, and
// no more than the capacity are queued.
void StreamBufferExchange::Complete(const Buffer& b) {
    completed_.Push(b);
    ++completed_now_;
}

void StreamBufferExchange::TakeInput(const int16_t* in, unsigned long frames) {
    unsigned long done = 0;
    while (done < frames) {
        if (!has_current_) {
            if (!queued_.Pop(current_)) break;
            has_current_ = true;
        }
        const unsigned long n = std::min<unsigned long>(frames - done, current_.samples - current_.done);
        if (in)
            std::memcpy(current_.data + current_.done, in + done, n * sizeof(int16_t));
        else if (n > 0)
            std::memset(current_.data + current_.done, 0, n * sizeof(int16_t));
        current_.done += static_cast<int>(n);
        done += n;
        if (current_.done == current_.samples) {
            Complete(current_);
            has_current_ = false;
        }
    }
    // What did not fit is lost: the engine fell behind in queueing buffers.
    if (done < frames && !losing_) overruns_.fetch_add(1, std::memory_order_relaxed);
    // Three periods in a row without a buffer add one overrun; a period that fits entirely ends
    // the run.
    losing_ = done < frames;
}

void StreamBufferExchange::GiveOutput(int16_t* out, unsigned long frames) {
    unsigned long done = 0;
    while (done < frames) {
        if (!has_current_) {
            if (!queued_.Pop(current_)) break;
            has_current_ = true;
            // The buffer before follows without a gap, or the gap is over: either
            // way the device has the one before, and it is handed back.
            if (has_held_) {
                Complete(held_);
                has_held_ = false;
            }
            // A gap is counted when the next buffer arrives, so silence after the final one adds
            // no underrun.
            if (starved_) {
                underruns_.fetch_add(1, std::memory_order_relaxed);
                starved_ = false;
            }
        }
        const unsigned long n = std::min<unsigned long>(frames - done, current_.samples - current_.done);
        if (n > 0) {
            std::memcpy(out + done, current_.data + current_.done, n * sizeof(int16_t));
            played_ = true;
        }
        current_.done += static_cast<int>(n);
        done += n;
        if (current_.done == current_.samples) {
            // No held buffer is overwritten here: an earlier one was completed when this one was
            // popped.
            held_ = current_;
            has_held_ = true;
            held_left_ = hold_frames_;
            has_current_ = false;
        }
    }
    if (done < frames) {
        std::memset(out + done, 0, (frames - done) * sizeof(int16_t));
        if (played_) starved_ = true;
        // With a hold of 480 and periods of 160, a buffer ending 100 frames into a period has 420
        // left, then 260, 100 and -60, so it is handed back three periods later.
        if (has_held_) held_left_ -= static_cast<int>(frames - done);
    }
    if (has_held_ && held_left_ <= 0) {
        Complete(held_);
        has_held_ = false;
    }
}

}  // namespace mt
