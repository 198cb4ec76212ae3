#pragma once
// UAlertShell: what the alert service needs of the GUI shell around it. The
// shell (event loop, cursor, idle pass, timers) installs a subclass at
// start-up; this base answers for a program without a GUI loop: the GUI
// thread is the start-up thread, no loop runs, no busy cursor shows and
// timers cannot be started.
//
// All operations but isGuiThread and hasGuiLoop are called on the GUI thread
// only, within one alert, each change undone before the alert returns.

#include <cstdint>

class CmObject;

class UAlertShell
{
public:
    UAlertShell() = default;
    UAlertShell(const UAlertShell&) = delete;
    UAlertShell& operator=(const UAlertShell&) = delete;
    virtual ~UAlertShell() = default;

    virtual bool isGuiThread();
    // True while a GUI loop flushes the messenger's posted messages, so that
    // a request handed to the GUI thread is answered.
    virtual bool hasGuiLoop() { return false; }
    // True in a program that has a GUI, whether or not its loop runs now
    // (an editor that was closed). A request from another thread while no
    // loop runs then gets its cancel answer at once; a program without any
    // GUI (false) answers it through the headless responder instead.
    virtual bool hasGui() { return hasGuiLoop(); }

    virtual bool isBusyCursorShown() { return false; }
    virtual void showBusyCursor(bool show) { (void)show; }
    // Suspends (true) or resumes (false) the toolkit's idle pass and answers
    // whether it was suspended before, so that the caller can put back what
    // it found.
    virtual bool setIdleSuspended(bool suspended)
    {
        (void)suspended;
        return false;
    }
    // Keeps the toolkit's idle timer running during a system alert.
    virtual void retainIdleTimer() {}
    virtual void releaseIdleTimer() {}
    // Takes the text-input and key-up events away from the application's
    // event handler (false) and gives them back (true).
    virtual void enableTextEvents(bool enable) { (void)enable; }
    // A timer that sends the message "Timer" with the attribute "Timer" = its
    // id to the receiver every period; 0 when no timer can be started.
    virtual int32_t startTimer(int32_t milliseconds, CmObject* receiver)
    {
        (void)milliseconds;
        (void)receiver;
        return 0;
    }
    virtual void killTimer(int32_t timerId) { (void)timerId; }

    // The installed shell, never null: the base's when none is installed.
    static UAlertShell& get();
    // Installs shell (null: the base) and returns the one it replaces (null
    // for the base). The shell must stay alive until it is replaced.
    static UAlertShell* set(UAlertShell* shell);
};
