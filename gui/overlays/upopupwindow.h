#pragma once
// UPopupWindow: the transient borderless window. It sits in the window
// system's utility group, never takes activation from other windows, lives in
// the desktop's pop-up plane and closes itself on a click anywhere else
// (except on a window of class kExemptWindowClass), when the application is
// deactivated or hidden (with kCloseOnDeactivate), or when its auto-close
// time has passed. runModal keeps the other windows from the mouse until the
// pop-up closes; showMessage shows a short notice.
//
// A pop-up closed from inside an event handler stays alive until the next
// idle pass (a deferred release), so the handler can return through it.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"

class PlatformEvent;
class PlatformHandlerCall;
class PlatformWindowGroup;

class UPopupWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UPopupWindow, UWindow)
public:
    // State bits of the window's state word.
    static constexpr uint32_t kCloseOnDeactivate = 0x200;
    static constexpr uint32_t kAutoCloseArmed = 0x400;
    // A click on a window of this class leaves the pop-up open.
    static constexpr uint32_t kExemptWindowClass = 9;
    // The frame of a pop-up made with an empty rectangle.
    static constexpr FTypes::Rect kDefaultFrame{50, 50, 100, 100};
    // Scheme brushes and the notice's font and colour.
    static constexpr int32_t kPanelBackBrush = 19;
    static constexpr int32_t kDataFieldBackBrush = 12;
    static constexpr int32_t kLargeDataFont = 6;
    static constexpr int32_t kDataFieldForeColor = 13;
    static constexpr uint32_t kNoticeStyle = 0x80;

    // With its native window, in the pop-up plane, on the scheme's panel
    // background.
    UPopupWindow(const FTypes::Rect& frame, uint32_t style, const char* name);
    ~UPopupWindow() override;
    // The window's settings and the auto-close time; no native window,
    // group, handler or views. A copy is a plain pop-up window, whatever the
    // class of the original.
    UPopupWindow(const UPopupWindow& other) : UWindow(other), autoCloseTimeout(other.autoCloseTimeout) {}
    CmObject* clone() const override { return copiesOwnClass(this) ? new UPopupWindow(*this) : nullptr; }

    bool createNativeWindow() override;
    // With kCloseOnDeactivate the pop-up closes; true.
    bool makeInactive() override;
    bool canClose() override { return true; }
    bool close() override;
    void dispose() override;
    // Closes the pop-up once its auto-close time has passed.
    void onIdle(uint32_t& now) override;

    // ms <= 0 disarms the timer; ms > 0 arms it from now.
    void setAutoClose(int32_t ms);
    // Closes on deactivation and keeps other windows from the mouse until
    // the pop-up has closed (by any path).
    void runModal();
    // Closes every open pop-up and shows the text centred on the main
    // display, for ms milliseconds when ms > 0. The window closes itself.
    static UPopupWindow* showMessage(const char* text, int32_t ms);
    // The pop-up that runModal runs, or null.
    static UPopupWindow* getCurrent() { return current; }
    // The event layer's modal pop-up window when it is a pop-up window: while
    // set, mouse events meant for other windows are refused.
    static UPopupWindow* getModalPopup();

    PlatformWindowGroup* getGroup() const { return group; }
    int32_t getAutoCloseTimeout() const { return autoCloseTimeout; }

protected:
    // For subclasses that make their native window later.
    UPopupWindow();

private:
    static int32_t onPlatformEvent(PlatformHandlerCall& call, PlatformEvent& event, void* window);
    // Closes with the release deferred past the current handler.
    void closeFromHandler();
    void setBackgroundBrush(int32_t index);

    int32_t autoCloseTimeout = 0;
    int32_t autoCloseStart = 0;
    PlatformWindowGroup* group = nullptr;
    uint64_t eventHandler = 0;

    static UPopupWindow* current;
};
