#pragma once
// UControllerShell: the alert service's view of the GUI shell while a
// platform controller exists: the controller's GUI thread, a running GUI
// loop, its wait cursor and idle guard, and UI timers whose ticks carry the
// timer's number as the integer attribute "Timer". The controller installs
// it at construction and removes it at destruction, so alerts and the loop
// agree on whether a GUI loop exists.

#include <cstdint>
#include <map>

#include "gui/alerts/ualertshell.h"

class UController;
class UTimer;

class UControllerShell final : public UAlertShell
{
public:
    explicit UControllerShell(UController& controller) : controller(controller) {}
    ~UControllerShell() override;

    bool isGuiThread() override;
    bool hasGuiLoop() override { return true; }
    bool isBusyCursorShown() override;
    void showBusyCursor(bool show) override;
    bool setIdleSuspended(bool suspended) override;
    // The event layer's idle timer and the application handler's text
    // events (nothing without an event layer).
    void retainIdleTimer() override;
    void releaseIdleTimer() override;
    void enableTextEvents(bool enable) override;
    int32_t startTimer(int32_t milliseconds, CmObject* receiver) override;
    void killTimer(int32_t timerId) override;

    static void install(UController* controller);
    static void uninstall();

private:
    struct Running
    {
        UTimer* timer = nullptr;
        CmObject* relay = nullptr;
    };

    UController& controller;
    UAlertShell* previous = nullptr;
    int32_t nextTimerId = 1;
    std::map<int32_t, Running> timers;
};
