#pragma once
// UCarbonEventHandler: where the window system's events enter the toolkit.
// One process-wide object installs the application handler (and, for a
// stand-alone application, the dispatcher's keyboard handler) and owns the
// one shared idle timer that drives the controller's idle pass every 0.04 s
// for every window and plug-in instance of the process.
//
// The idle timer is use-counted: the first retain installs it, the last
// release removes it, so it is installed exactly once however many clients
// (menu tracking, window moves, drags, alerts) need it at the same time.
// Main thread only; the use count is guarded by a recursive lock so that a
// timer callback that retains on the same thread cannot deadlock.

#include <cstdint>
#include <mutex>
#include <vector>

#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platformgeometry.h"

class FMessage;
class UKeyCode;
class UView;
class UWindow;

class UCarbonEventHandler : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UCarbonEventHandler, CmObject)
public:
    static constexpr double kIdleInterval = 0.04;
    // The window-system answer to a menu key the toolkit leaves alone.
    static constexpr int32_t kMenuItemNotFound = -5622;

    // A handler with nothing installed. One made by name through the class
    // registry becomes the process-wide one (get()) until it goes; then the
    // handler built at load serves again.
    UCarbonEventHandler();
    ~UCarbonEventHandler() override;
    UCarbonEventHandler(const UCarbonEventHandler&) = delete;
    UCarbonEventHandler& operator=(const UCarbonEventHandler&) = delete;
    // Handlers and timers are not copied.
    CmObject* clone() const override { return nullptr; }

    // The process-wide handler: the one last made by name while it lives,
    // else the one made on first use and kept until exit.
    static UCarbonEventHandler* get();

    // Installs the application handler once: for a stand-alone controller
    // the full set of application events plus the dispatcher's raw keys;
    // hosted as a plug-in (or without controller) only mouse-dragged and the
    // two volume events, and no dispatcher handler, so keys reach the toolkit
    // only through its window handlers. The platform's volume watch starts
    // with them: the idle timer then turns mounts and unmounts into the
    // volume events (PlatformVolumeWatch).
    void installApplicationHandlers();
    // Removes both handlers and, when the idle timer is in use, forces its
    // use count to 0 and removes it; the mouse state read from events is
    // cleared (the next controller starts without buttons or clicks). The
    // volume watch stops.
    void removeAllHandlers();
    // Hooks a window with a native window to the events: a non-compositing
    // window (style UWindow::kNonCompositing) gets this layer's own window
    // handler, every other one a root view hosting its tree.
    void installWindowHandlers(UWindow* window);
    // While the window mover tracks a window with its own handler, its
    // mouse-dragged events come here too.
    void addWindowDragEvents(UWindow* window);
    void removeWindowDragEvents(UWindow* window);
    bool hasApplicationHandler() const { return applicationHandler != 0; }
    // Alerts take the text-input ('text'/2) and raw key-up ('keyb'/3)
    // events away from the application handler while they run (false) and
    // give back what they took (true); the calls nest. The handler loses
    // them where it takes them: on the application target and, for the raw
    // keys of a stand-alone application, on the dispatcher.
    void enableTextEvents(bool enable);
    bool areTextEventsWithheld() const { return textEventsWithheld > 0; }
    bool hasDispatcherHandler() const { return dispatcherHandler != 0; }

    // Raw key events: kinds 1 down, 2 repeat, 3 up, 4 modifiers changed.
    // Parameters: "kchr" (type "TEXT", one byte) the character code, "kcod"
    // and "kmod" (type "magn", 32-bit) the Mac key code and modifier flags.
    static constexpr uint32_t kKeyCharParam = platformFourCC("kchr");
    static constexpr uint32_t kKeyCodeParam = platformFourCC("kcod");
    static constexpr uint32_t kKeyModifiersParam = platformFourCC("kmod");
    static constexpr uint32_t kCharType = platformFourCC("TEXT");
    static constexpr uint32_t kUInt32Type = platformFourCC("magn");

    // The keyboard path the window handlers and the dispatcher share: keys
    // go to the controller's key routing, a modifier change becomes key
    // strokes of the Shift, Option and Command keys. answer becomes noErr
    // when the controller took the key; it is left alone otherwise.
    void handleKeyboardEvent(PlatformEvent& event, uint32_t kind, int32_t& answer);

    // Mouse events: "mloc" (type "hipt", two floats) the global position,
    // "mbtn" (type "mbtn", 16-bit) the button number, "ccnt" (type "magn")
    // the click count, and the modifier flags as for keys.
    static constexpr uint32_t kMouseLocationParam = platformFourCC("mloc");
    static constexpr uint32_t kPointType = platformFourCC("hipt");
    static constexpr uint32_t kMouseButtonParam = platformFourCC("mbtn");
    static constexpr uint32_t kMouseButtonType = platformFourCC("mbtn");
    static constexpr uint32_t kClickCountParam = platformFourCC("ccnt");
    // The drag delay when no preference says otherwise, in milliseconds.
    static constexpr int32_t kDefaultDragDelay = 200;

    using HIPoint = CarbonHIPoint;

    // The button number of the secondary (right) button.
    static constexpr uint16_t kSecondaryButton = 2;

    // The modal pop-up window: while one is named, mouse, wheel and
    // context-menu events aimed at any other window are answered as not
    // handled instead of being dispatched. Null when none runs; a pop-up
    // clears itself when it goes.
    static void setModalPopupWindow(UWindow* window);
    static UWindow* getModalPopupWindow();
    // True while a modal pop-up runs and the window is not that pop-up.
    static bool refusesMouseFor(const UWindow* window);

    // Reads a mouse event's position (truncated toward zero; it becomes the
    // controller's last mouse position), modifiers (stored in the
    // controller) and button (added to the event mouse buttons; a
    // control-click of button 1 is the secondary button). With clearButtons
    // the event buttons start empty; a button number other than 0 stands
    // for the event's own.
    void readMouseEvent(const PlatformEvent& event, bool clearButtons, FTypes::Point& where, uint16_t button = 0);
    uint16_t getEventMouseButtons() const { return eventMouseButtons; }
    // A press the host reports itself (a plug-in editor's mouse-down): the
    // buttons become the event mouse buttons and the click is judged anew.
    void beginHostPress(uint16_t buttons)
    {
        eventMouseButtons = buttons;
        clickQuery = -1;
    }
    int32_t getClickCount() const { return clickCount; }
    // -1 until the double-click test has judged the current click (1
    // single, 2 double); every mouse-down resets it.
    int16_t getClickQuery() const { return clickQuery; }
    void setClickQuery(int16_t state) { clickQuery = state; }
    void resetClickQuery() { clickQuery = -1; }
    // True while getMousePosition reads the pointer.
    bool isQueryingMouse() const { return mouseQuery; }
    // Between a window's resize-started and resize-completed events.
    bool isResizing() const { return resizing; }
    void setResizing(bool state) { resizing = state; }

    // True when the primary button is down and the pointer is dragged for
    // longer than the drag delay, or dragged and then held until the delay
    // is over; false when the button is released or pressed again first.
    bool waitForDrag();
    void setDragDelay(int32_t milliseconds) { dragDelay = milliseconds; }
    // A first click (count 1) becomes 2 when the button goes up and down
    // again within the double-click time each; the second press is taken
    // from the queue. Any other count is answered at once.
    int32_t waitForSecondClick(int32_t clickCount);
    // Whether the current press is the first of a double click: the first
    // call after a mouse-down waits for the decision (waitForSecondClick),
    // which the click query keeps until the next mouse-down.
    bool isDoubleClick();
    // Waits for the key of the stroke to go up, discarding key repeats; the
    // idle timer runs meanwhile.
    bool waitForKeyRelease(const UKeyCode& stroke);
    // One event-loop step: the first call retains the idle timer for good;
    // then the next event within 0.05 s goes to the dispatcher.
    void dispatchNextEvent();
    // Sends the next pending drawing event to the dispatcher, waiting at most
    // 10 ms when called back to back and 0.5 ms otherwise; the timers that
    // fall due meanwhile run (PlatformEventLoop::pumpEvents). Other events
    // stay queued.
    void processDrawEvents();
    bool hasPendingEvents() const;
    // point <- the global pointer (recorded as the last mouse position), in
    // the window's local coordinates when a window is given.
    FTypes::Point& getMousePosition(FTypes::Point& point, UView* window);

    void retainIdleTimer();
    void releaseIdleTimer();
    int32_t getIdleTimerUseCount() const { return idleTimerUseCount; }
    bool isIdleTimerInstalled() const { return idleTimer != 0; }
    static bool isInIdleTimer() { return inIdleTimer; }

    // The event any handler of this object is processing (kept after it).
    const PlatformEvent* getCurrentEvent() const { return currentEvent; }
    // For handlers installed elsewhere (a menu's events) that deliver an
    // event to the program as this object's own handlers do.
    void setCurrentEvent(const PlatformEvent* event) { currentEvent = event; }

    // Shared with the root view. A document window, a dialog or (for the
    // window's own handler) a child window that the platform activated
    // comes to the front of the top plane, highlighted, and the previous
    // front window loses focus and activation; then the window is made
    // active, which the root view leaves out while the window manager
    // restores a layout.
    static void activateFromPlatform(UWindow* window, bool ownHandler);
    // A wheel message goes to the capture view first, then (unless a modal
    // window other than this one runs) to the views under the point: with
    // everyViewUnderPoint (the root view) every view there, the deepest
    // first, so that a view covered by a sibling that ignores the wheel
    // still gets it; otherwise (the window's own handler) the deepest view
    // and its parents up to the window. True when one answered it.
    static bool offerWheel(UWindow* window, FMessage& message, const FTypes::Point& screenPoint,
                           bool everyViewUnderPoint);

    // Commands chosen from a menu: "----" (type "hcmd") an HICommand, and
    // "mctx" present when the command comes from a menu.
    struct HICommand
    {
        uint32_t attributes;  // 1: from a menu
        uint32_t commandId;
        int32_t menuId;
        uint16_t itemIndex;
    };
    static constexpr uint32_t kDirectObjectParam = platformFourCC("----");
    static constexpr uint32_t kCommandType = platformFourCC("hcmd");
    static constexpr uint32_t kMenuContextParam = platformFourCC("mctx");
    static constexpr uint32_t kCommandFromMenu = 1;
    // Volume events carry the volume's root folder as the direct object, a
    // native path (type "utf8").
    static constexpr uint32_t kUtf8Type = platformFourCC("utf8");
    // The click-activation answer of a window ("clac", type "magn").
    static constexpr uint32_t kClickActivationParam = platformFourCC("clac");

private:
    static int32_t onApplicationEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    static int32_t onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    int32_t onWindowMouse(PlatformHandlerCall& call, PlatformEvent& event, UWindow* window);
    int32_t onWindowBoundsChanged(PlatformEvent& event, UWindow* window);
    int32_t onApplicationMouse(PlatformHandlerCall& call, PlatformEvent& event);
    static int32_t onCommand(const PlatformEvent& event);
    static int32_t onVolume(const PlatformEvent& event);
    static void onIdleTimer(uint64_t timerRef, void* userData);

    int32_t dragDelay = kDefaultDragDelay;
    uint16_t eventMouseButtons = 0;
    int32_t clickCount = 0;
    int16_t clickQuery = -1;
    bool mouseQuery = false;
    bool resizing = false;
    uint32_t lastPumpTime = 0;
    bool firstDispatch = true;
    uint64_t applicationHandler = 0;
    uint64_t dispatcherHandler = 0;
    uint64_t idleTimer = 0;
    int32_t idleTimerUseCount = 0;
    // Depth of enableTextEvents(false) and the types it took from the
    // application handler, per target.
    struct WithheldTypes
    {
        PlatformEventTarget* target;
        uint64_t handler;
        std::vector<PlatformEventType> types;
    };
    int32_t textEventsWithheld = 0;
    std::vector<WithheldTypes> withheldTypes;
    std::recursive_mutex useCountLock;
    const PlatformEvent* currentEvent = nullptr;

    static bool inIdleTimer;
};
