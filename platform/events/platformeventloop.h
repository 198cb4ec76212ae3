#pragma once
// PlatformEventLoop: the headless single-threaded event loop of the GUI
// thread: one event queue (any thread may post, the GUI thread receives and
// dispatches) and the event-loop timers, all on PlatformClock.
//
// Nothing runs by itself: the host pumps the loop (pump() runs the due timers
// and dispatches what is queued), and waits (receiveNextEvent) run the timers
// that fall due while they wait. As on the window system, a timer is never
// fired from inside its own callback: a callback that waits in the loop
// holds its timer's later ticks back until it returns, and the ticks missed
// meanwhile are skipped. Under the manual clock a wait does not sleep:
// it moves the clock on to the next timer or to its deadline, and gives up
// after kManualIterationLimit rounds, so a wait for an event that never
// comes ends instead of hanging.

#include <cstdint>
#include <vector>

#include "platform/events/platformevent.h"

class PlatformEventLoop
{
public:
    // A wait without deadline.
    static constexpr double kForever = -1.0;
    static constexpr int32_t kManualIterationLimit = 100000;

    using TimerCallback = void (*)(uint64_t timerRef, void* userData);

    // ----- the queue ----------------------------------------------------------
    // Appends a copy of the event; any thread.
    static void postEvent(const PlatformEvent& event);
    static int32_t countEvents();
    static bool hasEvents() { return countEvents() > 0; }
    // Removes every queued event of the types (every event for an empty
    // list); returns how many went.
    static int32_t flushEvents(const std::vector<PlatformEventType>& types);
    // Takes the first queued event of one of the types (any type for an empty
    // list) into out, leaving the others queued in order; waits up to timeout
    // seconds (kForever: no deadline) while running the timers that fall
    // due. kPlatformEventLoopTimedOut when none came. With pull false the
    // event is copied and stays queued.
    static int32_t receiveNextEvent(const std::vector<PlatformEventType>& types, double timeoutSeconds,
                                    PlatformEvent& out, bool pull = true);
    // The dispatcher target's chain, then the event's target (the application
    // when it has none).
    static int32_t dispatchEvent(PlatformEvent& event);

    // ----- timers ----------------------------------------------------------------
    // A timer that first fires delay seconds from now and then every interval
    // seconds; an interval of 0 fires once. Returns its reference (never 0).
    static uint64_t installTimer(double delaySeconds, double intervalSeconds, TimerCallback callback, void* userData);
    // False for an unknown reference. Safe from inside the timer's callback:
    // the loop does not touch a removed timer again.
    static bool removeTimer(uint64_t timerRef);
    static bool isTimerInstalled(uint64_t timerRef);
    // Moves the next fire time to now + delay (a fired one-shot timer fires
    // again).
    static bool setTimerNextFireTime(uint64_t timerRef, double delaySeconds);
    static int32_t countTimers();

    // ----- running -------------------------------------------------------------
    // Fires every timer due now, each once, in the order of their fire times,
    // then dispatches the events queued before the call. Returns the number
    // of timers fired plus events dispatched. While an input script runs, a
    // pump first lets it take its step (PlatformInputScript::advance).
    static int32_t pump();
    // One pass for the events of the types only (any type for an empty
    // list): the scripted user takes its step as in pump, then the first
    // queued event of the types that comes within timeout seconds is
    // dispatched, while the timers that fall due meanwhile run; events of
    // other types stay queued. While a script runs, its step is the pass's
    // time: the pass does not wait. 1 when an event was dispatched, else 0.
    static int32_t pumpEvents(const std::vector<PlatformEventType>& types, double timeoutSeconds);
    // Manual clock only: moves it forward by seconds in steps, firing each
    // timer at its own due time (a 0.04 s repeating timer fires 25 times in
    // one second). Queued events are not dispatched. Returns the number of
    // timer firings.
    static int32_t advanceClock(double seconds);

    // Empties the queue and removes every timer (shut-down of the toolkit).
    static void reset();

private:
    // Fires the earliest timer due at or before the given time; false when
    // none is due.
    static bool fireOneDue(uint64_t nowNanos);
    // The earliest pending fire time, or UINT64_MAX.
    static uint64_t nextFireTime();
};
