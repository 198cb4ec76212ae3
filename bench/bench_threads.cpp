#include <benchmark/benchmark.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/containers/queues/cmtlockfreequeue.h"
#include "base/threads/sync/fcondition.h"
#include "base/threads/sync/fmutex.h"

namespace
{

void BM_RecursiveMutexLockUnlock(benchmark::State& state)
{
    pthread_mutex_t mutex;
    initRecursiveMutex(&mutex, "FLock");
    for (auto _ : state)
    {
        lockMutex(&mutex);
        unlockMutex(&mutex);
    }
    destroyMutex(&mutex);
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

// One thread, push then pop: the cost of the ring itself.
void BM_RingPushPop(benchmark::State& state)
{
    CmTLockFreeQueue<void*> queue(1024);
    void* item = &queue;
    for (auto _ : state)
    {
        queue.push(item);
        benchmark::DoNotOptimize(queue.pop());
    }
}
BENCHMARK(BM_RingPushPop);

// Values handed from a producer thread to the measuring consumer thread.
void BM_RingAcrossThreads(benchmark::State& state)
{
    CmTLockFreeQueue<intptr_t> queue(static_cast<int32_t>(state.range(0)));
    std::atomic<bool> stop{false};
    std::thread producer(
        [&]
        {
            intptr_t value = 1;
            while (!stop.load(std::memory_order_relaxed))
                if (queue.push(value))
                    value++;
        });
    for (auto _ : state)
    {
        intptr_t value;
        while ((value = queue.pop()) == 0)
        {
        }
        benchmark::DoNotOptimize(value);
    }
    stop = true;
    producer.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RingAcrossThreads)->Arg(64)->Arg(4096);

// A signal and the wait that takes it, on one thread (no contention).
void BM_ConditionSignalThenWait(benchmark::State& state)
{
    FCondition condition;
    for (auto _ : state)
    {
        condition.signal();
        condition.wait();
    }
}
BENCHMARK(BM_ConditionSignalThenWait);

// A round trip between two threads through two conditions.
void BM_ConditionPingPong(benchmark::State& state)
{
    FCondition ping;
    FCondition pong;
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            for (;;)
            {
                ping.wait();
                if (stop)
                    break;
                pong.signal();
            }
        });
    for (auto _ : state)
    {
        ping.signal();
        pong.wait();
    }
    stop = true;
    ping.signal();
    partner.join();
}
BENCHMARK(BM_ConditionPingPong);

}  // namespace
