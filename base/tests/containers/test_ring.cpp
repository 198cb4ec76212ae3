/*
 * Checks two ring queues of fixed size: first the limits and order of the typed one, on one thread
 * and then between one producer and one consumer, then the variant that hands elements to a
 * callback. An empty pop answers with the default value, null for pointers, so the tests number
 * their items from 1. The callback writes to a vector shared by the tests, which must be cleared
 * first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/containers/queues/cmtlockfreequeue.h"
#include "base/threads/sync/flockfreequeue.h"

namespace
{

void* item(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

TEST(CmTLockFreeQueue, HoldsOneLessThanItsSizeAndTakesAgainAfterAPop)
{
    struct Case
    {
        int32_t size;
        int accepted;  // pushes taken before the first refusal
    } cases[] = {{4, 3}, {2, 1}, {1, 0}, {0, 0}, {-3, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        CmTLockFreeQueue<void*> queue(c.size);
        EXPECT_EQ(queue.getSize(), c.size > 0 ? c.size : 0);
        for (int i = 1; i <= c.accepted; i++)
            EXPECT_TRUE(queue.push(item(i)));
        EXPECT_FALSE(queue.push(item(99)));
        if (c.accepted == 0)
        {
            EXPECT_EQ(queue.pop(), nullptr);
            EXPECT_EQ(queue.peek(), nullptr);
            continue;
        }
        EXPECT_EQ(queue.peek(), item(1));
        EXPECT_EQ(queue.pop(), item(1));
        // The pop freed exactly one place: 99 takes it and 100 is refused.
        EXPECT_TRUE(queue.push(item(99)));
        EXPECT_FALSE(queue.push(item(100)));
    }
}

TEST(CmTLockFreeQueue, StaysFirstInFirstOutAcrossManyWraps)
{
    CmTLockFreeQueue<int> queue(3);
    EXPECT_EQ(queue.pop(), 0);  // empty: the default value, nothing moves
    int next = 1;
    int expected = 1;
    for (int round = 0; round < 20; round++)
    {
        // 19 values in all pass through a ring that holds two at a time, so its positions wrap
        // repeatedly.
        const int pushes = round % 3;  // 0, 1 or 2 values per round
        for (int i = 0; i < pushes; i++)
            ASSERT_TRUE(queue.push(next++));
        for (int i = 0; i < pushes; i++)
            ASSERT_EQ(queue.pop(), expected++);
        EXPECT_EQ(queue.pop(), 0);
    }
}

TEST(CmTLockFreeQueue, PassesValuesInOrderFromOneThreadToAnother)
{
    constexpr intptr_t kCount = 200000;
    CmTLockFreeQueue<void*> queue(64);
    std::thread producer(
        [&]
        {
            for (intptr_t value = 1; value <= kCount; value++)
                while (!queue.push(item(value)))
                    std::this_thread::yield();
        });
    intptr_t expected = 1;
    bool inOrder = true;
    while (expected <= kCount)
    {
        void* value = queue.pop();
        if (!value)
        {
            std::this_thread::yield();
            continue;
        }
        // The result is gathered instead of asserted here, because leaving the test early would
        // destroy a thread that is still joinable and end the program.
        inOrder = inOrder && value == item(expected);
        expected++;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue.pop(), nullptr);
}

std::vector<void*> drained;

void collect(void* element)
{
    drained.push_back(element);
}

TEST(FLockFreeQueue, FlushStopsAtANullAndConsumesIt)
{
    drained.clear();
    FLockFreeQueue queue(8, collect);
    // The cast gives the list one element type, which a bare nullptr would prevent.
    for (void* value : {item(1), item(2), static_cast<void*>(nullptr), item(3)})
        ASSERT_TRUE(queue.push(value));
    queue.flush();
    EXPECT_EQ(drained, (std::vector<void*>{item(1), item(2)}));
    EXPECT_EQ(queue.pop(), item(3));  // behind the null, still queued
    EXPECT_EQ(queue.pop(), nullptr);
}

TEST(FLockFreeQueue, DestroyingHandsWhatIsLeftToTheCallback)
{
    drained.clear();
    {
        // The inner block ends the queue's life before the check, so its destructor has passed on
        // 5 and 6, oldest first.
        FLockFreeQueue queue(4, collect);
        queue.push(item(5));
        queue.push(item(6));
    }
    EXPECT_EQ(drained, (std::vector<void*>{item(5), item(6)}));

    FLockFreeQueue withoutCallback(4, nullptr);
    withoutCallback.push(item(7));
    // Without a callback a flush still empties the queue, and the element is dropped.
    withoutCallback.flush();
    EXPECT_EQ(withoutCallback.pop(), nullptr);
}

}  // namespace
