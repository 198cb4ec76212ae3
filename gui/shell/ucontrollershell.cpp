/*
 * Answers the alert service's questions about the GUI from the platform controller and runs its
 * numbered timers. startTimer pairs a UTimer with a TimerRelay and files both under a fresh
 * number; ticks then go from the timer through the relay to the receiver until killTimer or the
 * destructor ends the pair. The pointer installed holds the active shell between install and
 * uninstall, and that shell remembers the one it displaced.
 */
#include "gui/shell/ucontrollershell.h"

#include "base/messaging/fmessage.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"

namespace
{

// Turns the UI timer's ticks into the alert service's form: "Timer" with the
// timer's number.
class TimerRelay final : public CmObject
{
public:
    TimerRelay(CmObject* receiver, int32_t timerId) : receiver(receiver), timerId(timerId) {}
    CmObject* clone() const override { return nullptr; }

    int32_t handleMessage(FMessage* message) override
    {
        if (!message || !message->isName("Timer"))
            return 0;
        // The arriving tick carries the UTimer object, but the receiver knows just the number
        // startTimer returned, so it gets a new message.
        FMessage tick("Timer");
        tick.setInt("Timer", timerId);
        receiver->handleMessage(&tick);
        return 1;
    }

private:
    CmObject* receiver;
    int32_t timerId;
};

UControllerShell* installed = nullptr;

}  // namespace

UControllerShell::~UControllerShell()
{
    for (auto& entry : timers)
    {
        // The timer goes before its relay, which it holds as a plain pointer.
        UTimer::kill(entry.second.timer);
        entry.second.relay->release();
    }
}

bool UControllerShell::isGuiThread()
{
    return controller.isGUIThread();
}

bool UControllerShell::isBusyCursorShown()
{
    return controller.isWaitCursor();
}

void UControllerShell::showBusyCursor(bool show)
{
    controller.setWaitCursor(show);
}

bool UControllerShell::setIdleSuspended(bool suspended)
{
    return controller.setIdleSuspended(suspended);
}

void UControllerShell::retainIdleTimer()
{
    if (auto retain = UController::getEventLayerServices().retainIdleTimer)
        retain();
}

void UControllerShell::releaseIdleTimer()
{
    if (auto release = UController::getEventLayerServices().releaseIdleTimer)
        release();
}

void UControllerShell::enableTextEvents(bool enable)
{
    if (auto textEvents = UController::getEventLayerServices().enableTextEvents)
        textEvents(enable);
}

int32_t UControllerShell::startTimer(int32_t milliseconds, CmObject* receiver)
{
    // 0 means no timer: real numbers start at 1. A period of 0 is accepted.
    if (!receiver || milliseconds < 0)
        return 0;
    const int32_t timerId = nextTimerId++;
    Running running;
    running.relay = new TimerRelay(receiver, timerId);
    running.timer = UTimer::create(running.relay, timerId, uint32_t(milliseconds));
    timers[timerId] = running;
    return timerId;
}

void UControllerShell::killTimer(int32_t timerId)
{
    auto found = timers.find(timerId);
    if (found == timers.end())
        return;
    // Copied because erase invalidates found.
    const Running running = found->second;
    timers.erase(found);
    // Killed from inside its own tick: the relay is still on the stack, so
    // it goes on the next idle pass.
    UTimer::kill(running.timer);
    controller.deferRelease(running.relay);
}

void UControllerShell::install(UController* controller)
{
    // Removing the old shell first keeps previous from pointing at a shell about to be deleted.
    uninstall();
    installed = new UControllerShell(*controller);
    installed->previous = UAlertShell::set(installed);
}

void UControllerShell::uninstall()
{
    if (!installed)
        return;
    // The earlier shell goes back before the delete, so the alert service is not left with a dead
    // pointer.
    UAlertShell::set(installed->previous);
    delete installed;
    installed = nullptr;
}
