#include "platform/threads/platformthread.h"

#include <errno.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "platform/threads/platformtimedwait.h"

namespace platform
{

// Shared by the creator and the new thread; each side drops one reference
// and the last one frees it, so neither touches freed memory.
struct ThreadGate
{
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    bool open = false;
    std::atomic<int> references{2};
    ThreadRoutine routine = nullptr;
    void* argument = nullptr;
};

namespace
{

void dropGate(ThreadGate* gate)
{
    if (gate->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        pthread_cond_destroy(&gate->condition);
        pthread_mutex_destroy(&gate->mutex);
        delete gate;
    }
}

bool isBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void* gatedStart(void* argument)
{
    ThreadGate* gate = static_cast<ThreadGate*>(argument);
    pthread_mutex_lock(&gate->mutex);
    while (!gate->open)
        pthread_cond_wait(&gate->condition, &gate->mutex);
    pthread_mutex_unlock(&gate->mutex);
    const ThreadRoutine routine = gate->routine;
    void* const routineArgument = gate->argument;
    dropGate(gate);
    return routine(routineArgument);
}

}  // namespace

bool createGatedThread(pthread_t* handle, ThreadGate** gate, ThreadRoutine routine, void* argument)
{
    if (!handle || !gate || !routine)
        return false;
    ThreadGate* newGate = new (std::nothrow) ThreadGate;
    if (!newGate)
        return false;
    newGate->routine = routine;
    newGate->argument = argument;
    if (pthread_mutex_init(&newGate->mutex, nullptr) != 0)
    {
        delete newGate;
        return false;
    }
    if (pthread_cond_init(&newGate->condition, nullptr) != 0)
    {
        pthread_mutex_destroy(&newGate->mutex);
        delete newGate;
        return false;
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, gatedStart, newGate) != 0)
    {
        pthread_cond_destroy(&newGate->condition);
        pthread_mutex_destroy(&newGate->mutex);
        delete newGate;
        return false;
    }
    *handle = thread;
    *gate = newGate;
    return true;
}

void openThreadGate(ThreadGate* gate)
{
    if (!gate)
        return;
    pthread_mutex_lock(&gate->mutex);
    gate->open = true;
    pthread_cond_signal(&gate->condition);
    pthread_mutex_unlock(&gate->mutex);
    dropGate(gate);
}

bool schedulingForClass(uint32_t priorityClass, int* policy, int* priority)
{
    if (priorityClass > 5 || !policy || !priority)
        return false;
    if (priorityClass <= 2)
    {
        // Linux time-sharing has one static priority; low, normal and high
        // differ only in meaning here.
        *policy = SCHED_OTHER;
        *priority = 0;
        return true;
    }
    const int lowest = sched_get_priority_min(SCHED_RR);
    const int highest = sched_get_priority_max(SCHED_RR);
    const int span = highest > lowest ? highest - lowest : 0;
    *policy = SCHED_RR;
    *priority = lowest + span * int(priorityClass - 2) / 4;  // a quarter, a half, three quarters
    return true;
}

bool applySchedulingClass(pthread_t thread, uint32_t priorityClass)
{
    int policy = 0;
    int priority = 0;
    if (!schedulingForClass(priorityClass, &policy, &priority))
        return false;
    int currentPolicy = 0;
    sched_param current{};
    if (pthread_getschedparam(thread, &currentPolicy, &current) != 0)
        return false;
    if (currentPolicy == policy && current.sched_priority == priority)
        return true;
    sched_param wanted{};
    wanted.sched_priority = priority;
    return pthread_setschedparam(thread, policy, &wanted) == 0;
}

bool joinThread(pthread_t thread, int32_t milliseconds)
{
    if (milliseconds < 0)
        return pthread_join(thread, nullptr) == 0;
    // Tries to collect the thread a millisecond apart until the deadline.
    // pthread_clockjoin_np would wait in one call, but thread checkers do not
    // take it for a join, so whatever the ended thread touched would look
    // raced when its owner frees it afterwards.
    const timespec deadline = monotonicDeadline(milliseconds);
    for (;;)
    {
        const int result = pthread_tryjoin_np(thread, nullptr);
        if (result != EBUSY)
            return result == 0;
        if (!isBefore(monotonicDeadline(0), deadline))
            return false;
        timespec next = monotonicDeadline(1);
        if (isBefore(deadline, next))
            next = deadline;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

void sleepMilliseconds(int32_t milliseconds)
{
    if (milliseconds == 0)
        return;
    if (milliseconds < 0)
    {
        for (;;)
            pause();
    }
    const timespec deadline = monotonicDeadline(milliseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

}  // namespace platform
