// The single-producer, single-consumer ring: its limits on one thread, then a
// producer and a consumer on two real threads, in bursts of seeded random
// length, checking that every item arrives once, whole and in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>

#include "platform/backends/spsc_ring.h"

namespace mt::test {
namespace {

TEST(SpscRing, FullEmptyAndWrapOnOneThread) {
    SpscRing<int> ring(5);
    EXPECT_EQ(ring.Capacity(), 8u) << "rounded up to a power of two";
    EXPECT_EQ(SpscRing<int>(0).Capacity(), 1u);

    int v = -7;
    EXPECT_FALSE(ring.Pop(v));
    EXPECT_EQ(v, -7) << "an empty pop leaves the item alone";
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(ring.Push(i));
    EXPECT_FALSE(ring.Push(99)) << "full";
    EXPECT_EQ(ring.Size(), 8u);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(ring.Pop(v));
        EXPECT_EQ(v, i);
    }
    EXPECT_TRUE(ring.Empty());

    // Three in, three out, many times round: the positions pass the slot count
    // again and again and every slot is reused.
    int next_in = 0, next_out = 0;
    for (int round = 0; round < 1000; ++round) {
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(ring.Push(next_in++));
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(ring.Pop(v));
            ASSERT_EQ(v, next_out++);
        }
    }
    EXPECT_TRUE(ring.Empty());
}

// An item of several words, each derived from the sequence number: a slot read
// before the producer's writes are visible shows up as a mismatch.
struct Item {
    uint64_t seq;
    uint64_t twice;
    uint32_t inverted;
    int16_t low;
};

Item MakeItem(uint64_t seq) { return {seq, seq * 2, ~static_cast<uint32_t>(seq), static_cast<int16_t>(seq & 0x7fff)}; }

struct ThreadCase {
    size_t capacity;
    int max_burst;  // each side pushes or pops up to this many at a go
    uint32_t seed;
};

class SpscRingThreads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(SpscRingThreads, EveryItemArrivesOnceAndInOrder) {
    const ThreadCase c = GetParam();
    constexpr uint64_t kItems = 200000;
    SpscRing<Item> ring(c.capacity);

    std::thread producer([&] {
        std::mt19937 rng(c.seed);
        std::uniform_int_distribution<int> burst(1, c.max_burst);
        uint64_t seq = 0;
        while (seq < kItems) {
            for (int n = burst(rng); n > 0 && seq < kItems; --n) {
                if (!ring.Push(MakeItem(seq))) break;  // full: come back later
                ++seq;
            }
            std::this_thread::yield();
        }
    });

    std::mt19937 rng(c.seed + 1);
    std::uniform_int_distribution<int> burst(1, c.max_burst);
    uint64_t expected = 0;
    uint64_t mismatches = 0;
    while (expected < kItems) {
        Item item{};
        for (int n = burst(rng); n > 0 && ring.Pop(item); --n) {
            const Item want = MakeItem(expected);
            if (item.seq != want.seq || item.twice != want.twice || item.inverted != want.inverted ||
                item.low != want.low)
                ++mismatches;
            expected = item.seq + 1;  // resynchronise, so one fault is not counted ever after
            if (expected >= kItems) break;
        }
        std::this_thread::yield();
    }
    producer.join();

    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(expected, kItems);
    Item extra{};
    EXPECT_FALSE(ring.Pop(extra)) << "nothing beyond what was pushed";
}

INSTANTIATE_TEST_SUITE_P(Capacities, SpscRingThreads,
                         ::testing::Values(ThreadCase{1, 1, 11},      // every push waits for a pop
                                           ThreadCase{8, 5, 12},      // often full, often empty
                                           ThreadCase{64, 100, 13}),  // bursts larger than the ring
                         [](const auto& info) { return "capacity" + std::to_string(info.param.capacity); });

}  // namespace
}  // namespace mt::test
