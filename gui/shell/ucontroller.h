#pragma once
// UController: the toolkit's platform controller, the one object per process
// between the toolkit and the window system. It owns the desktop and the
// colour space, runs the idle pass (the GUI's heartbeat, called from the
// event loop's idle timer or a host's pump), keeps the idle clients (views,
// receivers of the "Idle" message, IIdleHandlers), parks objects for a
// deferred release and menus for a rebuild, and delivers UI timer ticks.
//
// While a controller exists the GUI loop counts as running: it is entered as
// a loop of the program's messenger (so a worker waiting for an answer from
// the GUI thread waits, with its bound), it answers the alert service's shell
// questions and it processes deferred work for long I/O operations.
//
// Destruction runs the terminators and leaves no state behind (desktop,
// planes, timers, idle lists, queues), so a later controller starts afresh.
//
// GUI thread only, except where an operation says otherwise.

#include <pthread.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/shell/iplatform.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/modules/platformbundle.h"

class CmLinkedList;
class FMessenger;
class FNPath;
class IMenuBar;
class IMenuRebuild;
class IShellApplication;
class UColorSpace;
class UDesktop;
class UTimer;
class UKeyCode;
class UView;
class UWindow;
class PlatformModalLoop;
struct PlatformAppleEvent;
namespace FTypes
{
class String;
}

class UController : public CmObject, public IPlatform2
{
    CM_DECLARE_CLASS_COMMON(UController, CmObject)
public:
    // Mode 3: a plug-in inside a host; any other value: stand-alone. The
    // windows tell the modes apart by the same numbers.
    static constexpr int32_t kPluginMode = IWindowPlatformHook::kPluginMode;
    static constexpr int32_t kMaxUnknownExceptionAlerts = 5;

    // Takes the event layer's handlers and its idle timer off the event loop
    // (the event layer installs it); run before the loop is emptied.
    using EventLayerShutdown = void (*)();
    // What the event layer does for the controller's interface: pump the
    // drawing events (IPlatform::processEvents) and decide whether the
    // current press is a double click (IPlatform2::isDoubleClick). The event
    // layer installs them when it is loaded.
    struct EventLayerServices
    {
        void (*processDrawEvents)() = nullptr;
        bool (*isDoubleClick)() = nullptr;
        // Hangs the application handlers of the controller's mode on the
        // event loop (the platform start-up calls it).
        void (*installApplicationHandlers)() = nullptr;
        // The drag test of a press: true once the primary button stays down
        // and the mouse is dragged past the drag delay, false when it is
        // released or pressed again first.
        bool (*waitForDrag)() = nullptr;
        // The buttons of the mouse event being handled (1 primary, 2
        // middle, 4 secondary; a control-click counts as the secondary).
        int32_t (*getEventMouseButtons)() = nullptr;
        // The pointer in global pixels, recorded as the last mouse
        // position.
        FTypes::Point (*getMousePosition)() = nullptr;
        // The shared idle timer's use count, and the text-input and key-up
        // events of the application handler (alerts take them away while
        // they run).
        void (*retainIdleTimer)() = nullptr;
        void (*releaseIdleTimer)() = nullptr;
        void (*enableTextEvents)(bool enable) = nullptr;
        // One step of an event loop: the first call takes a lasting use of
        // the idle timer, then the next event within 0.05 s is dispatched.
        void (*dispatchNextEvent)() = nullptr;
    };
    static const EventLayerServices& getEventLayerServices();

    explicit UController(int32_t mode = kPluginMode);
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;
    ~UController() override;
    // The controller is one of a kind: no copies.
    CmObject* clone() const override { return nullptr; }

    // The current controller, or null.
    static UController* get() { return current; }

    // The program's bundle the platform start-up found (the plug-in's, or
    // the program's own when stand-alone; not counted, null when none) and
    // the reference number of its resource map (0: none).
    PlatformBundleRef getProgramBundle() const { return programBundle; }
    int16_t getResourceMap() const { return resourceMap; }

    // ----- FUnknown: IPlatform and IPlatform2 give the IPlatform2 face ------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // ----- IPlatform ----------------------------------------------------------
    int32_t processEvents() override;
    // Any thread (receiver lock).
    int32_t addIdleHandler(IIdleHandler* handler) override;
    int32_t removeIdleHandler(IIdleHandler* handler) override;
    // The wait cursor shows in the cursor sink (id kWaitCursorId).
    void setWaitCursor(bool state) override;
    bool isWaitCursor() override { return waitCursor; }
    void showCursor(bool state) override;
    void sleep(int32_t milliseconds) override { sleepFor(milliseconds); }
    uint32_t getMilliseconds() override { return milliseconds(); }

    // ----- IPlatform2 ---------------------------------------------------------
    bool isQuitting() override { return quitFlag; }
    bool isApplicationActive() override { return applicationActive; }
    // Any thread.
    bool isGUIThread() override;
    bool isUserCancelRequested() override;
    int32_t getKeyModifiers() override { return keyModifiers; }
    // Asks the event layer, which decides once per press.
    bool isDoubleClick() override;
    bool isMouseStillDown() override;
    // Waits while a button is down for the pointer to move more than
    // kDragDistance pixels from where it is now: true then, false when the
    // buttons are released first.
    bool detectDrag();
    static constexpr int32_t kDragDistance = 3;
    // The buttons held now (1 primary, 2 middle, 4 secondary); the two are
    // the same.
    int32_t getMouseButtons() const;
    int32_t getCurrentMouseButtons() const { return getMouseButtons(); }
    // The buttons of the mouse event being handled, as the event layer
    // recorded them (a control-click is the secondary button, 4); the held
    // buttons without an event layer.
    int32_t getEventMouseButtons() const;

    static constexpr int32_t kWaitCursorId = 4;
    // The sink id of an image cursor converted from a cursor file.
    static constexpr int32_t kImageCursorId = -1;

    // Modifier bits (1 Shift, 2 Option, 4 Command, 8 Control) of the words a
    // text contains anywhere: "Shift"; "Alt" or "Option"; "Ctrl" or
    // "Command"; "Meta" or "Control" (case-sensitive).
    static int32_t parseModifiers(const char* text);
    // The names of the bits set, in the order Shift, Command, Option,
    // Control, joined by "+". The text lives in one process-wide buffer that
    // the next call overwrites.
    static const char* modifiersToText(int32_t bits);

    // ----- the idle pass ----------------------------------------------------------
    // Returns 1. See the source for the order of its steps.
    int32_t idle();
    // One event, then posted messages, deferred changes and menu rebuilds;
    // true while not quitting. Exceptions escaping the work become note
    // alerts (unknown ones for the first kMaxUnknownExceptionAlerts only).
    bool processDeferred();
    // Unless disabled: processDeferred while events are queued, then posted
    // messages and deferred changes.
    void flushEvents();
    // With events queued, processDeferred's answer; otherwise the posted
    // messages and deferred changes are delivered and the answer is true.
    bool processEventsIfPending();
    void setEventFlushDisabled(bool state) { eventFlushDisabled = state; }
    bool hasPendingEvents() const;
    // The event layer takes its application handlers off the event loop and
    // gives up its use of the idle timer.
    void removeEventHandlers();
    // Re-reads the modifier keys from the live input state.
    void updateModifierFlags();

    // Any thread (receiver lock). No reference is taken.
    void addIdleReceiver(CmObject* receiver);
    void removeIdleReceiver(CmObject* receiver);
    // Appends (no duplicate test) or removes the view.
    void setIdleView(UView* view, bool state);
    // Sets the idle guard and returns its previous value.
    bool setIdleSuspended(bool state);
    // False: every idle pass that is not throttled reports user activity to
    // the system, keeping the screen saver and idle sleep away; true (the
    // start) stops that.
    void setScreenSaverEnabled(bool enabled) { keepAwake = !enabled; }
    bool isIdleSuspended() const { return idleGuard; }
    // True while the idle pass calls its idle receivers and idle handlers.
    bool isInIdleHandlers() const { return idleDispatch; }

    // Parks the object (taking over the caller's reference) until the next
    // idle pass releases it. Any thread.
    void deferRelease(CmObject* object);
    // Queues a menu for a rebuild in processDeferred; null means the menu
    // bar. A queued menu (IMenuRebuild::kQueued) is not queued again.
    void invalidateMenu(IMenuRebuild* menu);
    // The old bar leaves the screen (its reference stays the caller's);
    // the controller keeps the given reference and, only when there was an
    // old bar, puts the new one on the screen at once. The controller's
    // destruction takes its bar off the screen and releases it.
    void setMenuBar(IMenuRebuild* menuBar);
    IMenuRebuild* getMenuBar() const { return menuBar; }
    // The menu bar's key equivalents and commands, when it offers them.
    IMenuBar* getMenuBarCommands() const;

    // The application object (not counted); null when none is registered.
    void setApplication(IShellApplication* application) { this->application = application; }
    IShellApplication* getApplication() const { return application; }
    // Set while a modal loop runs: unhandled keys then go to the
    // application's key equivalents before any document window sees them.
    void setInModalLoop(bool state) { modalLoop = state; }
    bool isInModalLoop() const { return modalLoop; }

    // One tick of a UI timer: the message "Timer" with the timer as object
    // attribute "Timer" to its target. Nothing touches the timer afterwards.
    static void fireTimer(UTimer* timer);
    // Drops one reference of the object.
    static void releaseObject(CmObject* object);

    // TickCount x 1000 / 60 in unsigned 32-bit arithmetic (it wraps).
    static uint32_t milliseconds();
    // Blocks the calling thread; while the manual clock is on it moves that
    // clock on by the time instead.
    static void sleepFor(int32_t milliseconds);
    // Sleeps until the millisecond clock reaches time; at once when it has.
    static void sleepUntil(uint32_t time);

    void quit() { quitFlag = true; }
    // The stand-alone run loop (gui/shell/ucontrollerrun.cpp; a host runs
    // its own): the application becomes the controller's and starts, the
    // menu bar goes on the screen and waiting documents are handed over;
    // then deferred work runs until the quit flag is set. The application
    // is asked whether it may quit: yes closes every window and the loop
    // ends when that succeeded; no clears the flag and the loop goes on. At
    // the end the tool tip hides, the parked objects are released and the
    // menu bar leaves the screen. The application's start answer.
    bool runApplication(IShellApplication* runningApplication);
    bool isMouseTracking() const { return mouseTracking; }
    // Switching the flag off routes a mouse move at the pointer at once, so
    // that the view under it is entered without waiting for a move.
    void setMouseTracking(bool state);
    // Set while the program runs a pop-up menu, so that the menus do not ask
    // their targets as they open; returns the previous state.
    bool isMenuTracking() const { return menuTracking; }
    bool setMenuTracking(bool state) { return std::exchange(menuTracking, state); }
    UView* getModalWindow() const { return modalWindow; }
    void setModalWindow(UView* window) { modalWindow = window; }
    const FTypes::Point& getLastMousePosition() const { return lastMousePosition; }
    // The event layer records the pointer of each mouse event it reads.
    void setLastMousePosition(const FTypes::Point& where) { lastMousePosition = where; }
    // The next idle pass makes the front window of the plane active.
    void setPendingActivation(int32_t plane);
    bool isActivationPending() const { return pendingActivation; }
    int32_t getMode() const { return mode; }
    int32_t getUnknownExceptionAlertCount() const { return unknownExceptionAlerts; }
    // Next idle time, for the throttle (32-bit milliseconds).
    uint32_t getNextIdleTime() const { return nextIdleTime; }
    void setNextIdleTime(uint32_t time) { nextIdleTime = time; }

    // ----- input routing (gui/shell/ucontrollerrouting.cpp) ------------------------------
    // Screen points in global pixels; each answers whether the event was
    // taken.
    bool routeMouseMove(const FTypes::Point& screenPoint);
    bool routeMouseDown(const FTypes::Point& screenPoint);
    bool routeMouseUp(const FTypes::Point& screenPoint);
    bool routeKeyDown(const UKeyCode& key);
    bool routeKeyUp(const UKeyCode& key);
    // Tab and arrow keys without Option, Command or Control move the focus.
    bool handleFocusKey(const UKeyCode& key);
    bool moveFocus(bool forward, bool withinGroup);
    void setKeyModifiers(int32_t bits) { keyModifiers = bits; }

    UView* getFocusView() const { return focusView; }
    UView* getSavedFocusView() const { return savedFocusView; }
    // Null does nothing; kNoFocus clears the focus (and the capture view when
    // it is the same) without telling the view; a view in a window becomes
    // that window's key view and takes the focus.
    void setFocusView(UView* view);
    // Moves the keyboard focus into the window's key view.
    void activateWindow(UView* window);
    // Active: the window becomes the active window and the focus moves into
    // it (activateWindow), whatever its style; inactive: it stops being the
    // active window, the focus stays. Pop-up and full-screen windows are
    // ignored.
    void setActiveWindow(UView* window, bool active);
    // A new document window or dialog joins the front of the top plane: any
    // tool tip hides, the previous front window loses its highlight, the new
    // one is highlighted.
    void addDocWindow(UView* window);
    void addDialog(UView* window);
    // Brings a window forward and activates it: panels to the front of
    // their plane, document windows and dialogs also become the active
    // window; modal dialogs are left alone; the focus moves into the window
    // unless its style keeps it out (UWindow::kNoFocus).
    void selectWindow(UView* window);
    void setCaptureView(UView* view);
    UView* getCaptureView() const { return captureView; }
    // Tool tips show over front windows while enabled (the default).
    bool areToolTipsEnabled() const { return toolTipsEnabled; }
    void setToolTipsEnabled(bool state) { toolTipsEnabled = state; }
    // Clears the capture view (telling it lost the focus) when window is
    // null or the capture view's window.
    void releaseCapture(UView* window);
    UView* getMouseOverView() const { return mouseOverView; }
    void saveFocus();
    void restoreFocus();
    // The window leaves its plane; the next idle pass activates that plane's
    // new front window. The focus and mouse-over view inside it are cleared.
    // While the run loop closes all windows only the plane is left.
    void windowClosed(UView* window);
    void setApplicationActive(bool active);

    // Makes a cursor current on behalf of a view, taking over the caller's
    // reference to a real cursor (kept as the current cursor or released).
    // Null is the arrow; kReapplyCursor shows the current cursor again. While
    // the wait cursor shows, requests are dropped and the watch stays.
    bool setCursor(CmObject* cursor, UView* view);
    CmObject* getCurrentCursor() const { return currentCursor; }
    UView* getCursorView() const { return cursorView; }
    static CmObject* const kReapplyCursor;

    // The focus value that clears the focus.
    static UView* const kNoFocus;

    static EventLayerShutdown setEventLayerShutdown(EventLayerShutdown shutdown);
    static EventLayerServices setEventLayerServices(const EventLayerServices& services);

    // ----- modal loops, progress, messages and system services
    // (gui/shell/ucontrollermodal.cpp) ------------------------------------------------
    // "Notification" (a CmString object attribute "Text" shown in a note
    // alert) and "triggerMouseMove" (a mouse move at the last pointer
    // position); 1 for them, 0 for anything else.
    int32_t handleMessage(FMessage* message) override;
    // Posts "Notification" with the text to this controller. Any thread.
    void postNotification(const char* text);

    // Runs the window application-modal in the modal plane until endModal
    // (or the loop's own end). Menus are disabled while the outermost loop
    // runs; loops nest. True when ended by request, false when the test
    // build's guard ended it. A null window answers false at once.
    bool runModal(UWindow* window);
    // The same on the caller's loop, so that the caller can end it itself.
    bool runModal(UWindow* window, PlatformModalLoop& loop);
    // Ends the window's modal loop and clears the modal flag at once.
    void endModal(UWindow* window);
    // A progress-type modal window: no nested loop, the caller goes on and
    // the idle pass keeps the window alive.
    void beginModalWindow(UWindow* window);
    void endModalWindow(UWindow* window);
    // A modal loop runs or a modal window is up.
    bool isModal() override { return modalLoop || modalWindow; }

    // The one progress of the process. beginProgress: 0, or 4 while one
    // runs; a null text shows the translated "Application Disabled".
    int32_t beginProgress(const char* text) override;
    // 0; 2 for null, a non-object or a non-window; 4 while one runs.
    int32_t beginProgressWindow(FUnknown* object) override;
    // 0, or 4 without a running progress.
    int32_t endProgress() override;
    UWindow* getProgressWindow() const { return progressWindow; }
    bool isProgressCancelled() const { return progressCancelled; }
    // Makes the progress dialog (hidden, with its message and cancel target);
    // the progress layer installs it. Returns the previous factory.
    using ProgressFactory = UWindow* (*)(const char* text, bool* cancelFlag);
    static ProgressFactory setProgressFactory(ProgressFactory factory);

    // Names in the program encoding; false (result unchanged) when the
    // system gives none.
    static bool getUserName(FTypes::String& result);
    static bool getMachineName(FTypes::String& result);
    // The application's title (set by the application object) and a second
    // text used in its place for the preferences sub-folder when not empty.
    static const char* getApplicationTitle();
    static void setApplicationTitle(const char* text);
    static const char* getApplicationText2();
    static void setApplicationText2(const char* text);
    // The maker name, "Morvalden" unless set.
    static const char* getCompanyName();
    static void setCompanyName(const char* text);
    // Kind 1 the bundle folder, 3 the temporary folder, 4 the preferences
    // folder, 5 to 9 the user's home, music, documents, movies and pictures
    // folders (created when missing); null for 0, 2, any other kind, or a
    // folder the system cannot give. The caller owns the path.
    static FNPath* newFolderPath(int32_t kind, bool noDefault);

    // ----- high-level events of a stand-alone application
    // (gui/shell/ucontrollerevents.cpp) -------------------------------------------------
    // Whether a file dialog runs now (documents to open wait meanwhile); the
    // layer that runs file dialogs installs it. Returns the previous query.
    using FileDialogQuery = bool (*)();
    static FileDialogQuery setFileDialogQuery(FileDialogQuery query);
    // Fires a command by category and name through the command framework
    // (installed from above); returns the previous one.
    using CommandExecutor = int32_t (*)(const char* category, const char* name);
    static CommandExecutor setCommandExecutor(CommandExecutor executor);

    // Installs the handlers of 'pref', 'oapp', 'odoc', 'pdoc', 'quit' and
    // 'cnfg' (class 'aevt'); stops at the first failure and answers its
    // error. The 'pref' handler enables the menu command 'pref'. A
    // stand-alone controller installs them at construction (a failure makes
    // it quit) and removes them at destruction.
    int32_t installAppleEventHandlers();
    void removeAppleEventHandlers();
    // Fires "File"/"Preferences".
    int32_t onPreferencesEvent(const PlatformAppleEvent& event);
    int32_t onOpenApplicationEvent(const PlatformAppleEvent& event);
    // Collects the files of the direct parameter list up to the first one
    // that cannot be read and hands them to the application unless a file
    // dialog runs; -1708 without a list or with missed required parameters.
    int32_t onOpenDocumentsEvent(const PlatformAppleEvent& event);
    // -128 when the application refuses to quit.
    int32_t onQuitEvent(const PlatformAppleEvent& event);
    // The displays changed: the desktop takes their bounds again.
    int32_t onDisplayConfigurationEvent(const PlatformAppleEvent& event);
    // Documents received and not yet handed to an application (null: none).
    CmLinkedList* getPendingDocuments() const { return pendingDocuments; }
    // Hands the pending documents to the application's open-documents
    // operation when an application is set and no file dialog runs; true
    // when a list was handed over. The idle pass calls it, so documents
    // held back during a file dialog go once it has ended.
    bool deliverPendingDocuments();

private:
    // The platform start-up of the constructor (see the source for its
    // steps). False when the program cannot start.
    bool initPlatform();
    // The bundle's "Contents" folder is known, its resource map open and
    // the language prepared; false without a bundle folder.
    bool startBundle(PlatformBundleRef bundle, std::string& contents);
    // The temporary folder and the preferences folder of the program: the
    // sub-folder named after the second application text, else the title,
    // made legal by the program-wide file system and created when missing.
    void startFolders(const std::string& contents);
    // The front window of the top plane (and with panel the front panel)
    // shows as active or inactive.
    void setFrontHighlights(bool state, bool panel);
    // The front document window gets the focus back after a modal window
    // went, unless it is a pop-up or full-screen window.
    void reactivateFrontWindow();
    void disableMenusForModal(bool disable);

    struct ModalEntry
    {
        UWindow* window;
        PlatformModalLoop* loop;
    };
    std::vector<ModalEntry> modalLoops;
    UWindow* progressWindow = nullptr;
    bool progressCancelled = false;
    CmLinkedList* pendingDocuments = nullptr;
    bool appleEventsInstalled = false;

    // Offers a modifier key to the deepest view under the pointer in the
    // front document window and its ancestors.
    bool offerModifierKey(const UKeyCode& key, bool down);
    // Focuses a found view (kNoFocus clears); false when it already has it.
    bool focusFound(UView* view);
    // The mouse-over view leaves (or keeps the mouse by taking the move).
    bool leaveMouseOver(const FTypes::Point& screenPoint);

    // Shows a cursor in the sink (its data, else its theme id, else the
    // arrow; the arrow for null).
    static void showCursor(CmObject* cursor);
    // Back to the arrow when the view owns the cursor.
    void resetCursorOf(UView* view);

    // Empties the deferred-release list under the queue lock.
    void releaseDeferred();
    void deliverPostedAndDeferred();
    void runDeferredWork();

    static UController* current;

    // Lets a view that is destroyed leave the controller's lists, so the
    // idle pass never calls a view that is gone. Installed for the
    // controller's lifetime; the previous hook comes back afterwards.
    class ViewForgetter : public IViewPlatformHook
    {
    public:
        explicit ViewForgetter(UController& owner) : owner(owner) {}
        void forgetView(UView* view) override;
        UView* getFocusView() override { return owner.focusView; }
        void setFocusView(UView* view) override { owner.setFocusView(view); }
        bool setCursor(CmObject* cursor, UView* view) override { return owner.setCursor(cursor, view); }
        void processWindowDrawing() override {}
        void setIdleView(UView* view, bool state) override { owner.setIdleView(view, state); }
        bool isIdlePassRunning() override { return owner.idleGuard; }
        UView* getCaptureView() override { return owner.captureView; }
        int32_t getMouseButtons() override { return owner.getMouseButtons(); }
        FTypes::Point getGlobalMousePosition() override;
        int32_t getEventMouseButtons() override { return owner.getEventMouseButtons(); }

    private:
        UController& owner;
    };

    // The idle receivers and the clock of the GUI layers below the shell,
    // installed for the controller's lifetime.
    class IdleService : public IIdleService
    {
    public:
        explicit IdleService(UController& owner) : owner(owner) {}
        void addIdleReceiver(CmObject* receiver) override;
        void removeIdleReceiver(CmObject* receiver) override { owner.removeIdleReceiver(receiver); }
        int64_t getMilliseconds() override { return milliseconds(); }

    private:
        UController& owner;
    };

    // Pointer moves over a front window go to the tool-tip collection
    // while tool tips are on.
    void feedToolTips(UView* target, const FTypes::Point& screenPoint);

    // The window class's view of the controller, installed for the
    // controller's lifetime.
    class WindowPlatform : public IWindowPlatformHook
    {
    public:
        explicit WindowPlatform(UController& owner) : owner(owner) {}
        UView* getModalWindow() override { return owner.modalWindow; }
        bool setMouseTracking(bool state) override
        {
            const bool previous = owner.mouseTracking;
            owner.setMouseTracking(state);
            return previous;
        }
        bool isMouseTracking() override { return owner.mouseTracking; }
        void windowClosed(UView* window) override { owner.windowClosed(window); }
        void selectWindow(UView* window) override { owner.selectWindow(window); }
        void activateWindow(UView* window) override { owner.activateWindow(window); }
        bool setActiveWindow(UWindow* window, bool active) override;
        bool addTopWindow(UWindow* window) override;
        UView* getCaptureView() override { return owner.captureView; }
        void releaseCapture(UView* window) override { owner.releaseCapture(window); }
        void saveFocus() override { owner.saveFocus(); }
        void saveFocusAndProcessEvents() override
        {
            owner.saveFocus();
            owner.processEvents();
        }
        int32_t getMode() override { return owner.mode; }
        IMenuBar* getApplicationMenuBar() override { return owner.getMenuBarCommands(); }
        void invalidateMenuBar(IMenuBar* bar) override;

    private:
        UController& owner;
    };

    PlatformBundleRef programBundle = nullptr;
    int16_t resourceMap = 0;
    // The platform's folders were not started before this controller: its
    // destruction forgets them again.
    bool foldersStartedHere = false;
    bool quitFlag = false;
    bool applicationActive = true;
    bool mouseTracking = false;
    bool menuTracking = false;
    bool idleGuard = false;
    bool idleDispatch = false;
    bool waitCursor = false;
    // Set while the screen saver is disabled.
    bool keepAwake = false;
    bool eventFlushDisabled = false;
    // Set while the run loop closes every window before quitting.
    bool closingAllWindows = false;
    int32_t keyModifiers = 0;
    int32_t mode;
    pthread_t guiThread;
    FMessenger* loopMessenger = nullptr;
    UDesktop* desktop = nullptr;
    UColorSpace* colorSpace = nullptr;
    UView* modalWindow = nullptr;
    IMenuRebuild* menuBar = nullptr;
    IShellApplication* application = nullptr;
    bool modalLoop = false;
    int32_t pendingActivationPlane = -1;
    bool pendingActivation = false;
    uint32_t nextIdleTime = 0;
    int32_t unknownExceptionAlerts = 0;
    FTypes::Point lastMousePosition;
    UView* focusView = nullptr;
    UView* savedFocusView = nullptr;
    UView* captureView = nullptr;
    UView* mouseOverView = nullptr;
    UView* cursorView = nullptr;
    CmObject* currentCursor = nullptr;
    std::vector<UView*> idleViews;
    ViewForgetter viewForgetter{*this};
    IViewPlatformHook* previousViewHook = nullptr;
    WindowPlatform windowPlatform{*this};
    IWindowPlatformHook* previousWindowHook = nullptr;
    IdleService idleService{*this};
    IIdleService* previousIdleService = nullptr;
    bool toolTipsEnabled = true;
    std::recursive_mutex receiverLock;
    std::vector<CmObject*> idleReceivers;
    std::vector<IIdleHandler*> idleHandlers;
    std::recursive_mutex queueLock;
    std::vector<CmObject*> deferredReleases;
    std::vector<IMenuRebuild*> menusToRebuild;
};
