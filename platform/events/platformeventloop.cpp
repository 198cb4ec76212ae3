#include "platform/events/platformeventloop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/events/platformclock.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminputscript.h"

namespace
{

struct Timer
{
    uint64_t id = 0;
    uint64_t nextFire = 0;
    uint64_t interval = 0;
    bool pending = true;  // false once a one-shot timer has fired
    bool firing = false;  // its callback runs now
    PlatformEventLoop::TimerCallback callback = nullptr;
    void* userData = nullptr;
};

struct Queue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<PlatformEvent> events;
};

Queue& queue()
{
    static Queue instance;
    return instance;
}

// Timers are touched on the GUI thread only.
std::vector<Timer>& timers()
{
    static std::vector<Timer> instance;
    return instance;
}

uint64_t nextTimerId = 1;

bool matches(const PlatformEvent& event, const std::vector<PlatformEventType>& types)
{
    return types.empty() ||
           std::any_of(types.begin(), types.end(), [&event](const PlatformEventType& type) { return event.is(type); });
}

// Takes (or copies) the first matching event; false when none is queued.
bool takeMatching(const std::vector<PlatformEventType>& types, PlatformEvent& out, bool pull)
{
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto it = q.events.begin(); it != q.events.end(); ++it)
    {
        if (!matches(*it, types))
            continue;
        out = *it;
        if (pull)
            q.events.erase(it);
        return true;
    }
    return false;
}

// A timer is due when its time has come and its callback is not running:
// as on the window system, a callback that waits in the loop is never
// called again from inside itself (its later ticks wait until it returns).
bool isDue(const Timer& timer, uint64_t nowNanos)
{
    return timer.pending && !timer.firing && timer.nextFire <= nowNanos;
}

// Reschedules the timer, then calls it. The callback may remove the timer
// (or others, or add some), after which it is found again by its id.
void fire(Timer& timer)
{
    if (timer.interval == 0)
        timer.pending = false;
    else
        timer.nextFire += timer.interval;
    if (!timer.callback)
        return;
    const uint64_t id = timer.id;
    const PlatformEventLoop::TimerCallback callback = timer.callback;
    void* userData = timer.userData;
    timer.firing = true;
    callback(id, userData);
    for (Timer& after : timers())
        if (after.id == id)
        {
            after.firing = false;
            // The ticks it missed while it waited are skipped, not made up
            // in a burst.
            const uint64_t now = PlatformClock::nowNanos();
            if (after.pending && after.interval > 0 && after.nextFire <= now)
                after.nextFire = now + after.interval;
            break;
        }
}

}  // namespace

void PlatformEventLoop::postEvent(const PlatformEvent& event)
{
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.events.push_back(event);
    }
    q.posted.notify_all();
}

int32_t PlatformEventLoop::countEvents()
{
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    return int32_t(q.events.size());
}

int32_t PlatformEventLoop::flushEvents(const std::vector<PlatformEventType>& types)
{
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    const size_t before = q.events.size();
    q.events.erase(std::remove_if(q.events.begin(), q.events.end(),
                                  [&types](const PlatformEvent& event) { return matches(event, types); }),
                   q.events.end());
    return int32_t(before - q.events.size());
}

int32_t PlatformEventLoop::receiveNextEvent(const std::vector<PlatformEventType>& types, double timeoutSeconds,
                                            PlatformEvent& out, bool pull)
{
    const bool forever = timeoutSeconds < 0;
    const uint64_t start = PlatformClock::nowNanos();
    const uint64_t deadline = forever ? UINT64_MAX : start + PlatformClock::secondsToNanos(timeoutSeconds);
    for (int32_t round = 0;; ++round)
    {
        if (takeMatching(types, out, pull))
            return kPlatformEventNoErr;
        const uint64_t now = PlatformClock::nowNanos();
        if (fireOneDue(now))
            continue;  // the timer may have posted what we wait for
        if (now >= deadline)
            return kPlatformEventLoopTimedOut;
        const uint64_t wakeAt = std::min(deadline, nextFireTime());
        if (PlatformClock::isManual())
        {
            // Nothing else can happen on a clock that only the caller moves:
            // jump to the next timer or to the deadline.
            if (round >= kManualIterationLimit || wakeAt == UINT64_MAX)
                return kPlatformEventLoopTimedOut;
            PlatformClock::setManualNanos(wakeAt);
            continue;
        }
        Queue& q = queue();
        std::unique_lock<std::mutex> guard(q.lock);
        const auto hasMatch = [&types, &q]()
        {
            return std::any_of(q.events.begin(), q.events.end(),
                               [&types](const PlatformEvent& event) { return matches(event, types); });
        };
        if (wakeAt == UINT64_MAX)
            q.posted.wait(guard, hasMatch);
        else
            q.posted.wait_for(guard, std::chrono::nanoseconds(wakeAt - now), hasMatch);
    }
}

int32_t PlatformEventLoop::dispatchEvent(PlatformEvent& event)
{
    const int32_t answer = PlatformEventTarget::dispatcher().send(event);
    if (answer != kPlatformEventNotHandled)
        return answer;
    PlatformEventTarget* target = event.getTarget();
    return (target ? *target : PlatformEventTarget::application()).send(event);
}

uint64_t PlatformEventLoop::installTimer(double delaySeconds, double intervalSeconds, TimerCallback callback,
                                         void* userData)
{
    Timer timer;
    timer.id = nextTimerId++;
    timer.nextFire = PlatformClock::nowNanos() + PlatformClock::secondsToNanos(delaySeconds);
    timer.interval = PlatformClock::secondsToNanos(intervalSeconds);
    timer.callback = callback;
    timer.userData = userData;
    timers().push_back(timer);
    return timer.id;
}

bool PlatformEventLoop::removeTimer(uint64_t timerRef)
{
    std::vector<Timer>& all = timers();
    auto found = std::find_if(all.begin(), all.end(), [timerRef](const Timer& timer) { return timer.id == timerRef; });
    if (found == all.end())
        return false;
    all.erase(found);
    return true;
}

bool PlatformEventLoop::isTimerInstalled(uint64_t timerRef)
{
    const std::vector<Timer>& all = timers();
    return std::any_of(all.begin(), all.end(), [timerRef](const Timer& timer) { return timer.id == timerRef; });
}

bool PlatformEventLoop::setTimerNextFireTime(uint64_t timerRef, double delaySeconds)
{
    for (Timer& timer : timers())
    {
        if (timer.id != timerRef)
            continue;
        timer.nextFire = PlatformClock::nowNanos() + PlatformClock::secondsToNanos(delaySeconds);
        timer.pending = true;
        return true;
    }
    return false;
}

int32_t PlatformEventLoop::countTimers()
{
    return int32_t(timers().size());
}

uint64_t PlatformEventLoop::nextFireTime()
{
    uint64_t earliest = UINT64_MAX;
    for (const Timer& timer : timers())
        if (timer.pending && !timer.firing)
            earliest = std::min(earliest, timer.nextFire);
    return earliest;
}

bool PlatformEventLoop::fireOneDue(uint64_t nowNanos)
{
    Timer* due = nullptr;
    for (Timer& timer : timers())
        if (isDue(timer, nowNanos) && (!due || timer.nextFire < due->nextFire))
            due = &timer;
    if (!due)
        return false;
    fire(*due);
    return true;
}

int32_t PlatformEventLoop::pump()
{
    // The scripted user moves first, so the timers see the time it took.
    PlatformInputScript::advance();
    const uint64_t now = PlatformClock::nowNanos();
    int32_t done = 0;
    // Each timer at most once per pump: a late repeating timer skips the
    // ticks it missed instead of firing in a burst.
    std::vector<uint64_t> fired;
    for (;;)
    {
        std::vector<Timer>& all = timers();
        Timer* due = nullptr;
        for (Timer& timer : all)
            if (isDue(timer, now) && std::find(fired.begin(), fired.end(), timer.id) == fired.end() &&
                (!due || timer.nextFire < due->nextFire))
                due = &timer;
        if (!due)
            break;
        fired.push_back(due->id);
        if (due->interval > 0 && due->nextFire + due->interval <= now)
            due->nextFire = now;  // fire() adds the interval
        fire(*due);
        ++done;
    }
    int32_t count = countEvents();
    PlatformEvent event;
    while (count-- > 0 && takeMatching({}, event, true))
    {
        dispatchEvent(event);
        ++done;
    }
    return done;
}

int32_t PlatformEventLoop::pumpEvents(const std::vector<PlatformEventType>& types, double timeoutSeconds)
{
    if (PlatformInputScript::advance())
        timeoutSeconds = 0;
    PlatformEvent event;
    if (receiveNextEvent(types, timeoutSeconds, event) != kPlatformEventNoErr)
        return 0;
    dispatchEvent(event);
    return 1;
}

int32_t PlatformEventLoop::advanceClock(double seconds)
{
    if (!PlatformClock::isManual())
        return 0;
    const uint64_t target = PlatformClock::manualNanos() + PlatformClock::secondsToNanos(seconds);
    int32_t fired = 0;
    for (int32_t round = 0; round < kManualIterationLimit; ++round)
    {
        const uint64_t next = nextFireTime();
        if (next > target)
            break;
        PlatformClock::setManualNanos(std::max(next, PlatformClock::manualNanos()));
        if (fireOneDue(PlatformClock::manualNanos()))
            ++fired;
    }
    PlatformClock::setManualNanos(target);
    return fired;
}

void PlatformEventLoop::reset()
{
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> guard(q.lock);
        q.events.clear();
    }
    timers().clear();
}
