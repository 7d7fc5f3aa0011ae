// A fixed-capacity FIFO between exactly one producer thread and one consumer
// thread, without locks and without allocation after construction: what a sound
// card's real-time callback may use to exchange buffers with the engine thread.
//
// The two positions count every item ever pushed and popped; each is written by
// one side only and published with release, read by the other side with acquire,
// so an item's contents are visible before its slot is seen as filled (push) or
// as free again (pop). The capacity is rounded up to a power of two, so a
// position maps to its slot by a mask and the counters may wrap freely.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace mt {

template <typename T> class SpscRing {
    static_assert(std::is_trivially_copyable_v<T>, "items are copied in and out of the slots");
    static_assert(std::atomic<size_t>::is_always_lock_free, "the positions must be lock-free atomics");

  public:
    // Room for at least `capacity` items (at least one).
    explicit SpscRing(size_t capacity) {
        size_t n = 1;
        while (n < capacity) n <<= 1;
        mask_ = n - 1;
        slots_ = std::make_unique<T[]>(n);
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    size_t Capacity() const { return mask_ + 1; }

    // Producer side. Returns false, and stores nothing, when the ring is full.
    bool Push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) > mask_) return false;
        slots_[tail & mask_] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. Returns false, and leaves `item` alone, when the ring is empty.
    bool Pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = slots_[head & mask_];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Items in the ring. Exact on either side when the other side is idle;
    // otherwise a value that was true a moment ago. The head is read first: the
    // tail read after it can only be further on, so the difference never wraps.
    size_t Size() const {
        const size_t head = head_.load(std::memory_order_acquire);
        const size_t size = tail_.load(std::memory_order_acquire) - head;
        return size > mask_ ? mask_ + 1 : size;
    }
    bool Empty() const { return Size() == 0; }

  private:
    // The positions live on cache lines of their own: each side writes only its
    // own, and sharing a line would make every push and pop contend for it.
    alignas(64) std::atomic<size_t> head_{0};  // next item to pop; written by the consumer
    alignas(64) std::atomic<size_t> tail_{0};  // next slot to fill; written by the producer
    alignas(64) size_t mask_ = 0;
    std::unique_ptr<T[]> slots_;
};

}  // namespace mt
