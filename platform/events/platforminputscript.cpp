/*
 * Plays queued input steps into PlatformInput while moving the manual clock, and records pointer
 * warps and nested cursor hides. A Scope switches the script on with an empty queue, push fills
 * it, and each advance() moves time by at most kIdleStepNanos and applies at most one step. Steps
 * run in push order, not sorted by time.
 */
#include "platform/events/platforminputscript.h"

#include <deque>

namespace
{

struct ScriptState
{
    bool active = false;
    int32_t trips = 0;
    int32_t cursorHides = 0;
    std::deque<PlatformInputStep> steps;
    std::vector<PlatformInputScript::Warp> warps;
};

ScriptState& script()
{
    static ScriptState instance;
    return instance;
}

constexpr uint64_t kNanosPerMs = 1000000;

// Starts from the present state so that userCancel and doubleClickTicks survive a step.
void apply(const PlatformInputStep& step)
{
    PlatformInputState state = PlatformInput::get();
    state.buttons = step.buttons;
    state.x = step.x;
    state.y = step.y;
    state.modifiers = step.modifiers;
    PlatformInput::set(state);
}

}  // namespace

bool PlatformInputScript::isActive()
{
    return script().active;
}

void PlatformInputScript::push(const PlatformInputStep& step)
{
    script().steps.push_back(step);
}

void PlatformInputScript::push(std::initializer_list<PlatformInputStep> steps)
{
    for (const PlatformInputStep& step : steps)
        push(step);
}

int32_t PlatformInputScript::remaining()
{
    return int32_t(script().steps.size());
}

bool PlatformInputScript::advance()
{
    ScriptState& state = script();
    if (!state.active)
        return false;
    const uint64_t now = PlatformClock::manualNanos();
    if (state.steps.empty())
    {
        // Time still moves once the steps run out, so that waits on the clock can end.
        PlatformClock::setManualNanos(now + kIdleStepNanos);
        return true;
    }
    const PlatformInputStep step = state.steps.front();
    // An absolute time on the manual clock, not a pause after the previous step.
    const uint64_t due = step.timeMs * kNanosPerMs;
    if (due > now)
    {
        // Were kIdleStepNanos 10 ms, a step 25 ms ahead would take three calls: to 10, to 20, then
        // to 25, where it is applied.
        const uint64_t next = due - now > kIdleStepNanos ? now + kIdleStepNanos : due;
        PlatformClock::setManualNanos(next);
        if (next < due)
            return true;
    }
    state.steps.pop_front();
    apply(step);
    return true;
}

void PlatformInputScript::hideCursor()
{
    ++script().cursorHides;
    PlatformInput::setCursorVisible(false);
}

// Two hides need two shows; a show without a hide leaves the count at 0.
void PlatformInputScript::showCursor()
{
    ScriptState& state = script();
    if (state.cursorHides > 0)
        --state.cursorHides;
    PlatformInput::setCursorVisible(state.cursorHides == 0);
}

int32_t PlatformInputScript::getCursorHideCount()
{
    return script().cursorHides;
}

void PlatformInputScript::warpPointer(int32_t x, int32_t y)
{
    PlatformInputState state = PlatformInput::get();
    state.x = x;
    state.y = y;
    PlatformInput::set(state);
    script().warps.push_back(Warp{x, y});
}

const std::vector<PlatformInputScript::Warp>& PlatformInputScript::getWarps()
{
    return script().warps;
}

int32_t PlatformInputScript::getGuardTrips()
{
    return script().trips;
}

bool PlatformInputScript::TrackingGuard::pass()
{
    if (!isActive())
        return true;
    // With a limit of 3, three calls pass and the fourth answers false and counts a trip. Calls
    // made while no script runs are not counted.
    if (++rounds <= kTrackingIterationLimit)
        return true;
    ++script().trips;
    return false;
}

PlatformInputScript::Scope::Scope(uint64_t startMs) : clock(startMs * kNanosPerMs)
{
    PlatformInput::set(PlatformInputState());
    ScriptState& state = script();
    state.active = true;
    state.trips = 0;
    state.cursorHides = 0;
    state.steps.clear();
    state.warps.clear();
}

PlatformInputScript::Scope::~Scope()
{
    ScriptState& state = script();
    state.active = false;
    state.trips = 0;
    state.cursorHides = 0;
    state.steps.clear();
    state.warps.clear();
}
