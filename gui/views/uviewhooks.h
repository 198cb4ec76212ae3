#pragma once
// The neighbours a view talks to that live above the view tree: the platform
// controller, the tool-tip collection, the UI event collection, the window's
// platform surface, the scroll view, the colour scheme and the control base.
// Each registers its hook at start-up; while a hook is empty the view skips
// the call (nothing is forgotten, withdrawn, scrolled or enabled, and a root
// has no scheme). A test that installs a hook restores the previous one.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class PlatformWindow;
class UBrush;
class UScheme;
class UView;
class UValue;

// The platform controller's side.
class IViewPlatformHook
{
public:
    virtual ~IViewPlatformHook() = default;
    // Drops every reference the controller keeps to the view: mouse-over
    // target, cursor owner (the cursor is reset), focus, saved focus and the
    // idle views. Called from the view's destructor.
    virtual void forgetView(UView* view) = 0;
    // The focus view, or null.
    virtual UView* getFocusView() = 0;
    // Handles the pending window-drawing events at once.
    virtual void processWindowDrawing() = 0;
    // Makes the view the focus view.
    virtual void setFocusView(UView* view) { (void)view; }
    // The buttons held now: 1 primary, 2 middle, 4 secondary.
    virtual int32_t getMouseButtons() { return 0; }
    // The buttons of the mouse event being handled (a control-click counts
    // as the secondary button).
    virtual int32_t getEventMouseButtons() { return getMouseButtons(); }
    // Appends the view to (no duplicate test) or removes it from the views
    // that get onIdle in every idle pass.
    virtual void setIdleView(UView* view, bool state)
    {
        (void)view;
        (void)state;
    }
    // Makes the cursor current with the view as its owner; the controller's
    // answer.
    virtual bool setCursor(CmObject* cursor, UView* owner)
    {
        (void)cursor;
        (void)owner;
        return false;
    }
    // The pointer in global screen pixels.
    virtual FTypes::Point getGlobalMousePosition() { return FTypes::Point(0, 0); }
    // True while an idle pass calls its clients.
    virtual bool isIdlePassRunning() { return false; }
    // The view that captured the mouse, or null.
    virtual UView* getCaptureView() { return nullptr; }
};

// The tool-tip collection: it stops showing or tracking the view.
class IViewToolTipHook
{
public:
    virtual ~IViewToolTipHook() = default;
    virtual void withdrawView(UView* view) = 0;
};

// The UI event collection: it forgets a destroyed view.
class IViewEventHook
{
public:
    virtual ~IViewEventHook() = default;
    virtual void forgetView(UView* view) = 0;
};

// The window's platform surface.
class IViewWindowHook
{
public:
    virtual ~IViewWindowHook() = default;
    // origin <- the top-left corner of the window's content area in screen
    // pixels; false when the window has no platform content view (its frame
    // then gives the screen position).
    virtual bool getContentOrigin(UView* window, FTypes::Point& origin) = 0;
    // The window's platform record, whose content pixels its screens draw
    // on; null when it has none.
    virtual PlatformWindow* getPlatformWindow(UView* window)
    {
        (void)window;
        return nullptr;
    }
    // point <- the pointer in the window's coordinates; false when the
    // window cannot tell.
    virtual bool getMousePosition(UView* window, FTypes::Point& point)
    {
        (void)window;
        (void)point;
        return false;
    }
};

// The scroll view's side, for a view whose class is or derives from
// "UScrollView". `vertical` picks the axis.
class IViewScrollHook
{
public:
    virtual ~IViewScrollHook() = default;
    // The scroll value of the axis, or null when the view does not scroll
    // that way.
    virtual UValue* getScrollValue(UView* scrollView, bool vertical) = 0;
    // Pixels per value unit; 0 or less: the value counts pixels.
    virtual int32_t getScrollStep(UView* scrollView, bool vertical) = 0;
    // Asks the value's smooth-scroll provider to start with the factor; false
    // while an earlier smooth scroll is still running. A value without a
    // provider answers true.
    virtual bool startSmoothScroll(UView* scrollView, bool vertical, double factor) = 0;
    // The provider's choice of target (direction 2: the value grows, 1: it
    // shrinks); without a provider the target as given.
    virtual int32_t adjustScrollTarget(UView* scrollView, bool vertical, int32_t target, int32_t direction) = 0;
    // Scrolls the vertical value one page forwards or backwards; true when
    // handled.
    virtual bool scrollByPage(UView* scrollView, bool forward) = 0;
};

// The colour scheme's side: the scheme of a view without a parent and the
// brushes a view takes from a scheme.
class IViewSchemeHook
{
public:
    virtual ~IViewSchemeHook() = default;
    // The current scheme (the main one while none is current); null before
    // any scheme exists.
    virtual UScheme* getCurrentScheme() = 0;
    // The scheme's brush of the colour index.
    virtual UBrush* getBrush(UScheme* scheme, int32_t index) = 0;
};

// The registered hooks; each may be null.
struct UViewHooks
{
    // The control base's enabling of a control and its value
    // (UControl::enableControl), for a view whose class is or derives from
    // "UControl".
    using EnableControl = void (*)(UView* control, bool state);

    IViewPlatformHook* platform = nullptr;
    IViewToolTipHook* toolTips = nullptr;
    IViewEventHook* events = nullptr;
    IViewWindowHook* window = nullptr;
    IViewScrollHook* scrolling = nullptr;
    IViewSchemeHook* schemes = nullptr;
    EnableControl enableControl = nullptr;

    // The process-wide set.
    static UViewHooks& get();
};
