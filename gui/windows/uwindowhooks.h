#pragma once
// The neighbours of the window class that live in other parts of the
// toolkit: the context menu, the window mover, online help, the colour
// scheme, the menus, the window manager, the window's content base view and
// the platform controller. Each
// registers its hook at start-up; while a hook is empty the window skips the
// call (no menu pops up, the background neither moves nor resizes, no help
// shows, the current scheme stays, no menu item is the window's own, no
// layout is being restored). A test that installs a
// hook restores the previous one.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class IMenuBar;
class UScheme;
class UView;
class UWindow;

// The window mover: moves and resizes windows dragged by their background.
class IWindowMoverHook
{
public:
    virtual ~IWindowMoverHook() = default;
    // A click that no view took; true when the mover starts a move or resize.
    virtual bool onMouseDown(UWindow* window) = 0;
    // The window system starts moving or resizing the window itself (the
    // user dragged its title bar or its size box).
    virtual void beginMove(UWindow* window) { (void)window; }
    // One step of a drag while a button is down.
    virtual void moveStep(UWindow* window) = 0;
    virtual void endMove(UWindow* window) = 0;
    // The pointer lies in one of the window's resize zones.
    virtual bool isInResizeZone(UWindow* window) = 0;
};

// The platform controller's side: its modal window, its mouse-tracking
// flag, the focus and the capture, closing and selecting windows, its menu
// bar.
class IWindowPlatformHook
{
public:
    // The controller's modes the windows tell apart.
    static constexpr int32_t kSingleMenuBarMode = 0;
    static constexpr int32_t kWindowMenuBarsMode = 1;
    static constexpr int32_t kPluginMode = 3;

    virtual ~IWindowPlatformHook() = default;
    virtual UView* getModalWindow() = 0;
    // Sets the flag; returns its previous value. Switching it off routes a
    // mouse move at the pointer.
    virtual bool setMouseTracking(bool state) = 0;
    virtual bool isMouseTracking() = 0;
    // The window is being disposed: it leaves its plane, and the controller
    // forgets the focus and the mouse-over view inside it.
    virtual void windowClosed(UView* window) { (void)window; }
    // Brings the window forward, activates it and gives it the focus
    // (UWindow::bringToFront).
    virtual void selectWindow(UView* window) { (void)window; }
    // Moves the keyboard focus into the window's key view (nothing while a
    // layout is being restored).
    virtual void activateWindow(UView* window) { (void)window; }
    // The window becomes the active window and the focus moves into it, or
    // (inactive) stops being the active window. False when the controller
    // leaves the record to the window.
    virtual bool setActiveWindow(UWindow* window, bool active)
    {
        (void)window;
        (void)active;
        return false;
    }
    // A new document window or dialog joins the front of the top plane: any
    // tool tip hides, the previous front window loses its highlight and the
    // new one gets it. False when the controller leaves it to the window.
    virtual bool addTopWindow(UWindow* window)
    {
        (void)window;
        return false;
    }
    // The view that took the input while it edits, or null.
    virtual UView* getCaptureView() { return nullptr; }
    // The capture view of the window (of any window for null) is told it
    // lost the focus and let go.
    virtual void releaseCapture(UView* window) { (void)window; }
    // The focus view is put aside: it loses the focus and is remembered for
    // the application's next activation.
    virtual void saveFocus() {}
    // The focus view is put aside (it loses the focus) and one pass of the
    // pending events runs.
    virtual void saveFocusAndProcessEvents() {}
    virtual int32_t getMode() { return kPluginMode; }
    // The application's menu bar, or null.
    virtual IMenuBar* getApplicationMenuBar() { return nullptr; }
    // Queues the bar's native menus for a rebuild.
    virtual void invalidateMenuBar(IMenuBar* bar) { (void)bar; }
};

// Everything else is one call each.
struct UWindowHooks
{
    // Builds the context menu of that name for the window and pops it up at
    // the view; the click's result.
    using ContextMenu = bool (*)(UWindow* window, UView* view, const char* name);
    // Shows the online-help topic; false when there is no help.
    using ShowHelp = bool (*)(const char* topic);
    // Makes the default colour scheme the current one.
    using DefaultScheme = void (*)();
    // The command number and target of a menu item (the "MenuItem" of a
    // "MenuSelect" message); false when the object is no menu item.
    using MenuItemInfo = bool (*)(CmObject* item, int32_t& command, CmObject*& target);
    // True while the window manager restores a layout or a window.
    using IsRestoring = bool (*)();
    // The content base view closes its window; true when it went away.
    using CloseContent = bool (*)(UView* content);
    // Hooks a window whose native window was just made to the window
    // system's events (its root view or its own handler).
    using InstallHandlers = void (*)(UWindow* window);
    // The skin's UI event handlers see the window's mouse: event 0 a move,
    // 2 a press, 3 a release; the point in window coordinates.
    using SkinMouseEvent = void (*)(UWindow* window, const FTypes::Point& where, int32_t event);
    // The main colour scheme (null before one exists).
    using MainScheme = UScheme* (*)();
    // Makes the scheme current (null: none, which stands for the main one)
    // and answers the one that was.
    using SwapScheme = UScheme* (*)(UScheme* scheme);

    IWindowPlatformHook* platform = nullptr;
    ContextMenu contextMenu = nullptr;
    IWindowMoverHook* mover = nullptr;
    ShowHelp showHelp = nullptr;
    DefaultScheme defaultScheme = nullptr;
    MenuItemInfo menuItemInfo = nullptr;
    IsRestoring isRestoring = nullptr;
    CloseContent closeContent = nullptr;
    InstallHandlers installHandlers = nullptr;
    SkinMouseEvent skinMouseEvent = nullptr;
    MainScheme mainScheme = nullptr;
    SwapScheme swapScheme = nullptr;

    // The window manager is restoring a layout or a window (false without
    // the hook).
    bool isRestoringLayout() const { return isRestoring && isRestoring(); }

    // The process-wide set.
    static UWindowHooks& get();
};
