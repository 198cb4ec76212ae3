#pragma once

#include <pthread.h>

#include <cstdint>

// An auto-reset event that remembers one signal.
//
// signal() lets exactly one waiter through, or, when nobody waits, the next
// wait passes at once; signalAll() lets every thread that waits at that
// moment through (plus one that arrives before they have all left). The last
// waiter to leave clears the signal. A signal that comes while nobody waits
// is kept until a wait takes it, so a wake-up given between checking some
// state and starting to wait is not lost.
class FCondition
{
public:
    FCondition();
    FCondition(const FCondition&) = delete;
    FCondition& operator=(const FCondition&) = delete;
    ~FCondition();

    void signal();
    void signalAll();
    // Waits until signalled.
    void wait();
    // Waits at most `milliseconds` (a negative value waits for ever and
    // returns true). True when signalled, false when the time ran out. The
    // time is measured on the monotonic clock from the call, however often
    // the thread is woken in between.
    bool wait(int32_t milliseconds);
    // Forgets a pending signal. Used by the only thread that waits on the
    // condition, while it is not waiting.
    void reset();

private:
    friend struct FConditionInspector;  // lets tests read the counts

    // Leaves the wait with the mutex held; `signalled` tells whether this
    // waiter took a signal.
    void leave(bool signalled);

    pthread_mutex_t mutex;
    pthread_cond_t condition;
    int32_t signalled = 0;  // pending wake-ups; 0 = not signalled
    int32_t waiters = 0;    // threads inside a wait
};
