#pragma once

#include <pthread.h>

#include <cstdint>

// Thread services the framework's thread base needs and Linux has in another
// form: a thread created closed behind a start gate (so its scheduling can be
// set before its body runs), scheduling by meaning, a join with a time limit
// and a plain sleep.
namespace platform
{

// Opaque start gate of a thread made by createGatedThread.
struct ThreadGate;

using ThreadRoutine = void* (*)(void* argument);

// Creates a joinable thread with default attributes that waits at its start
// gate and then calls routine(argument); the routine's result is the thread's
// exit value. On success stores the handle and the gate and returns true; the
// caller must open the gate exactly once. On failure stores nothing usable,
// returns false, and the routine never runs.
bool createGatedThread(pthread_t* handle, ThreadGate** gate, ThreadRoutine routine, void* argument);

// Lets the thread behind the gate run. The gate is freed by whichever side
// lets go of it last, so the caller must not use it afterwards.
void openThreadGate(ThreadGate* gate);

// The scheduling policy and priority a priority class stands for: classes 0 to
// 2 (low, normal, high) are SCHED_OTHER with Linux's only priority there, 0;
// classes 3 to 5 are SCHED_RR at rising priorities between the minimum and the
// maximum of that policy. False for any other class.
bool schedulingForClass(uint32_t priorityClass, int* policy, int* priority);

// Applies a priority class to a thread when its policy or priority differ
// from the class's. A class outside 0 to 5 leaves the thread alone. A refused
// change (no permission for real-time scheduling) is ignored; the thread runs
// on as the system scheduled it. True when the thread now has the class's
// scheduling.
bool applySchedulingClass(pthread_t thread, uint32_t priorityClass);

// Waits for the thread to end and collects it: a negative timeout waits for
// ever, any other gives up after that many milliseconds (measured on the
// monotonic clock). True when the thread was collected.
bool joinThread(pthread_t thread, int32_t milliseconds);

// Blocks the calling thread for the given milliseconds (0 returns at once);
// a negative time blocks for ever. Signals do not cut the time short.
void sleepMilliseconds(int32_t milliseconds);

}  // namespace platform
