#pragma once

#include <pthread.h>

#include <cstdint>

// Holds each arriving thread until the party count has arrived, then lets the
// whole party go and starts a new cycle. A party of one (or fewer) passes at
// once.
class FBarrier
{
public:
    explicit FBarrier(int32_t partyCount);
    FBarrier(const FBarrier&) = delete;
    FBarrier& operator=(const FBarrier&) = delete;
    ~FBarrier();

    void wait();

private:
    int32_t partyCount;
    int32_t arrived = 0;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    uint32_t cycle = 0;  // counts completed cycles, so a waiter knows its own is over
};
