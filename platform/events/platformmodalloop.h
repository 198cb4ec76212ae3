#pragma once
// PlatformModalLoop: the nested loop a modal window runs inside its caller's
// call. Each round pumps the event loop (the scripted user's step, the due
// timers, the queued events) and then runs the caller's idle work (posted
// messages and deferred change notices live above this layer); the loop ends
// when end() is called, from any of those deliveries.
//
// While an input script runs, the loop passes a tracking guard every round:
// a loop that runs out of script stops after the guard's limit and answers
// false (the trip is counted), so a test that never ends its dialog fails
// instead of hanging. Without a script (a real host) a round with nothing
// to do waits briefly for the next event instead of spinning.
//
// Loops nest: ending an inner loop leaves the outer ones running. GUI thread
// only.

#include <cstdint>
#include <functional>

class PlatformModalLoop
{
public:
    // Seconds a round without a script waits for an event.
    static constexpr double kIdleWaitSeconds = 0.02;

    PlatformModalLoop() = default;
    PlatformModalLoop(const PlatformModalLoop&) = delete;
    PlatformModalLoop& operator=(const PlatformModalLoop&) = delete;

    // Runs rounds until end(); idle (may be empty) runs after each pump.
    // True when end() ended the loop, false when the guard did. A loop
    // already ended before run (end() called first) runs no round.
    bool run(const std::function<void()>& idle);
    // Ends the loop after the current delivery returns.
    void end() { ended = true; }
    bool isRunning() const { return running; }
    bool isEnded() const { return ended; }

    // The number of modal loops running now.
    static int32_t getDepth();

private:
    bool ended = false;
    bool running = false;
};
