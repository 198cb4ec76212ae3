#pragma once
// PlatformInputScript: the one scripted input source of the headless window
// system. Tests queue input steps (a time on the manual clock, the mouse
// buttons, the pointer and the modifier keys); every pump of the event loop
// consumes them and drives the manual clock, so any loop that pumps while it
// waits for the user (a control's mouse tracking, a window being moved or
// sized, a modal dialog) sees the scripted user and the time passing.
//
// A pump applies the first queued step when its time has come; otherwise it
// moves the manual clock on by one millisecond (at most to the step's time,
// applying it there). With the queue empty the input stays as it is and each
// pump still moves the clock one millisecond: the user holds still.
//
// Tracking loops pass a TrackingGuard on every round. While a script runs
// the guard ends a loop after kTrackingIterationLimit rounds and counts the
// trip, so a script that never releases the button fails its test instead of
// hanging; without a script (a real host) the guard never ends a loop.
//
// The stand-in of the display's cursor hiding and pointer warp lives here
// too, so that tests see them beside the scripted pointer.
//
// Process-wide, GUI thread only. Scope switches the source on for a test and
// restores the input state and the clock afterwards (and clears the hide
// count and the warps).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"

struct PlatformInputStep
{
    // Milliseconds on the manual clock.
    uint64_t timeMs = 0;
    // 1 primary, 2 middle, 4 secondary.
    uint32_t buttons = 0;
    // The pointer in global screen pixels.
    int32_t x = 0;
    int32_t y = 0;
    // Shift 1, option 2, command 4, control 8.
    uint32_t modifiers = 0;
};

class PlatformInputScript
{
public:
    static constexpr int32_t kTrackingIterationLimit = 10000;
    static constexpr uint64_t kIdleStepNanos = 1000000;

    // True while a Scope is open.
    static bool isActive();
    // Appends steps; their times should not go backwards (a step whose time
    // has passed applies at the next pump).
    static void push(const PlatformInputStep& step);
    static void push(std::initializer_list<PlatformInputStep> steps);
    static int32_t remaining();
    // One pump's share (the event loop's pump calls it): applies a due step
    // or moves the manual clock on. False when no script runs.
    static bool advance();
    // Rounds ended by a guard since the scope opened.
    static int32_t getGuardTrips();

    // The display's cursor hide count: every hide raises it, every show
    // lowers it (never below 0); the cursor is visible at 0. The program
    // hides the cursor while it moves the pointer itself (a pop-up slider).
    static void hideCursor();
    static void showCursor();
    static int32_t getCursorHideCount();
    // Moves the pointer to a global screen point, as the program's pointer
    // warp does; each warp is recorded for tests.
    static void warpPointer(int32_t x, int32_t y);
    struct Warp
    {
        int32_t x = 0;
        int32_t y = 0;
    };
    static const std::vector<Warp>& getWarps();

    // One per tracking loop; pass() once per round.
    class TrackingGuard
    {
    public:
        TrackingGuard() = default;
        // False when the loop must end: a script runs and the loop has gone
        // round kTrackingIterationLimit times.
        bool pass();

    private:
        int32_t rounds = 0;
    };

    class Scope
    {
    public:
        // Manual clock at startMs, input state cleared, queue empty.
        explicit Scope(uint64_t startMs = 0);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        PlatformInput::Scope input;
        PlatformClock::ManualScope clock;
    };
};
