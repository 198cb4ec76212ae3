#pragma once

#include <pthread.h>

#include <cstdint>

// The base of every thread the system starts. A subclass gives the body in
// run(); start() creates the thread, sets its scheduling and only then lets
// the body run.
//
// The owner ends a running thread by a stop protocol of its own (a flag and a
// wake-up), waits with join() and destroys the object last: the object must
// outlive its thread, and destroying it does not end the thread. start() is
// called once per object, or again after join() has answered true. Every live FThread is kept in a process-wide list.
//
// Priority classes, by meaning: 0 low, 1 normal, 2 high (time-sharing), 3 to 5
// rising real-time priorities. A class outside 0 to 5 leaves the thread's
// scheduling as the system set it. A refused change is ignored and the
// thread runs as scheduled by the system.
class FThread
{
public:
    static constexpr uint32_t kDefaultPriorityClass = 2;

    FThread();
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;
    virtual ~FThread();

    // The body; its result is the thread's exit value.
    virtual int32_t run();
    // Display name, or null.
    virtual const char* getName() const;

    // Creates and starts the thread. `name` says which kind of thread it is;
    // it is not given to the system. When the thread cannot be created it
    // never runs and join() answers false.
    void start(const char* name);
    // Stores the class and, when the thread exists, applies it. True.
    bool setPriority(uint32_t priorityClass);
    uint32_t getPriority() const { return priorityClass; }
    // Waits for the thread to end: true at once when it was never started or
    // was already joined; otherwise true when it ended within `milliseconds`
    // (negative: without limit).
    bool join(int32_t milliseconds);
    // Cancels the thread; nothing when there is none.
    void cancel();
    pthread_t getHandle() const { return handle; }

    // Blocks the calling thread for the given milliseconds; 0 returns at
    // once, a negative value blocks for ever.
    static void sleep(int32_t milliseconds);

private:
    static void* threadEntry(void* self);

    uint32_t priorityClass = kDefaultPriorityClass;
    bool started = false;
    bool hasHandle = false;
    bool joined = false;
    pthread_t handle{};
};
