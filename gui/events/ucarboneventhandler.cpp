/*
 * Turns window-system events into calls on the controller, the application and the desktop. At
 * load it hands the controller a table of services; installApplicationHandlers then hooks
 * onApplicationEvent to the event targets, and that method sorts events by class and passes mouse,
 * key, command and volume events to their own methods. Other methods run short waiting loops of
 * their own to tell clicks, drags and key releases apart. The idle timer is shared by use count,
 * so each retain needs a release, and removeAllHandlers puts the whole state back for the next
 * controller.
 */
#include "gui/events/ucarboneventhandler.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/uhiview.h"
#include "gui/events/ukeytranslation.h"
#include "gui/geometry/umacgeometry.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/uscreen.h"
#include "gui/views/uview.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/paths/fpath.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformvolumewatch.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

// True just while the controller's idle call runs inside onIdleTimer.
bool UCarbonEventHandler::inIdleTimer = false;

namespace
{

// The handler made by name through the class registry while it lives; null
// while the one built at load serves.
UCarbonEventHandler* madeByName = nullptr;

}  // namespace

CM_DEFINE_CLASS_RECORD(
    UCarbonEventHandler, CmObject,
    []() -> CmObject*
    {
        // A second handler made by name replaces the first here, which is why the destructor
        // clears the pointer only when it still names the object going away.
        madeByName = new UCarbonEventHandler;
        return madeByName;
    },
    0)

namespace
{

// The array of five takes exactly four characters and the terminator, so a class code of another
// length does not compile.
constexpr PlatformEventType type(const char (&eventClass)[5], uint32_t kind)
{
    return {platformFourCC(eventClass), kind};
}

// A package dragged onto the desktop: its items taken as paths go to the
// application, which says whether it opens them (over the desktop) or opens
// them (dropped).
bool dragDocumentsToApplication(UDragPack* drag, bool drop)
{
    UController* controller = UController::get();
    IShellApplication* application = controller != nullptr ? controller->getApplication() : nullptr;
    if (application == nullptr)
        return false;
    bool taken = false;
    for (int32_t index = 0; index < drag->getCount(); ++index)
    {
        // The reference got from the package is adopted, so it is released at the end of each
        // round, also when the item is no path and is skipped.
        CmRef<CmObject> item = CmRef<CmObject>::adopt(drag->getAs(index, "FPath"));
        auto* path = cmCast<FPath>(item.get());
        if (path == nullptr)
            continue;
        // A path that is already native is shared with one more reference; any other kind is
        // copied into a new native path.
        CmRef<FNPath> native = CmRef<FNPath>::retain(cmCast<FNPath>(path));
        if (!native)
        {
            native = CmRef<FNPath>::adopt(new FNPath);
            native->assign(*path);
        }
        // While hovering, the first document the application can open settles the answer. A drop
        // goes through all items and answers true when at least one was opened.
        if (!drop && application->canOpenDocument(*native))
            return true;
        if (drop && application->openDocument(*native, 0))
            taken = true;
    }
    return taken;
}

// A controller going away takes the handlers and the idle timer off the
// event loop before it empties the loop; every window made hooks itself to
// the events here.
const bool registered = []
{
    UController::setEventLayerShutdown([] { UCarbonEventHandler::get()->removeAllHandlers(); });
    // Each service calls get() when it is used, not here, so a handler made by name later takes
    // over without being registered again.
    UController::EventLayerServices services;
    services.processDrawEvents = [] { UCarbonEventHandler::get()->processDrawEvents(); };
    services.isDoubleClick = [] { return UCarbonEventHandler::get()->isDoubleClick(); };
    services.installApplicationHandlers = [] { UCarbonEventHandler::get()->installApplicationHandlers(); };
    services.waitForDrag = [] { return UCarbonEventHandler::get()->waitForDrag(); };
    services.getEventMouseButtons = [] { return int32_t(UCarbonEventHandler::get()->getEventMouseButtons()); };
    services.retainIdleTimer = [] { UCarbonEventHandler::get()->retainIdleTimer(); };
    services.releaseIdleTimer = [] { UCarbonEventHandler::get()->releaseIdleTimer(); };
    services.enableTextEvents = [](bool enable) { UCarbonEventHandler::get()->enableTextEvents(enable); };
    services.dispatchNextEvent = [] { UCarbonEventHandler::get()->dispatchNextEvent(); };
    services.getMousePosition = []
    {
        FTypes::Point point;
        // The lambda returns by value, so the local point is copied out although getMousePosition
        // answers a reference to it.
        return UCarbonEventHandler::get()->getMousePosition(point, nullptr);
    };
    UController::setEventLayerServices(services);
    UWindowHooks::get().installHandlers = [](UWindow* window)
    { UCarbonEventHandler::get()->installWindowHandlers(window); };
    UDesktop::setDocumentDrag(&dragDocumentsToApplication);
    return true;
}();

}  // namespace

UCarbonEventHandler::UCarbonEventHandler()
{
    (void)registered;
    // The targets and the event loop must outlive this object, which removes
    // its handler and timer from them when it goes: make them first.
    PlatformEventTarget::application();
    PlatformEventTarget::dispatcher();
    PlatformEventLoop::countTimers();
}

UCarbonEventHandler::~UCarbonEventHandler()
{
    // The callers of get() must never find a handler that is gone.
    if (madeByName == this)
        madeByName = nullptr;
    if (idleTimerUseCount > 0)
        releaseIdleTimer();
    if (applicationHandler != 0)
        PlatformEventTarget::application().removeHandler(applicationHandler);
}

namespace
{
UWindow* modalPopupWindow = nullptr;
}

void UCarbonEventHandler::setModalPopupWindow(UWindow* window)
{
    // Just the pointer is kept, with no reference taken; null lifts the restriction.
    modalPopupWindow = window;
}

UWindow* UCarbonEventHandler::getModalPopupWindow()
{
    return modalPopupWindow;
}

bool UCarbonEventHandler::refusesMouseFor(const UWindow* window)
{
    // With no popup set nothing is refused. While one is set, every other window is refused, and
    // so is a null window.
    return modalPopupWindow != nullptr && window != modalPopupWindow;
}

UCarbonEventHandler* UCarbonEventHandler::get()
{
    static UCarbonEventHandler instance;
    return madeByName ? madeByName : &instance;
}

void UCarbonEventHandler::installApplicationHandlers()
{
    // The identifier doubles as the installed flag: a second call does nothing until
    // removeAllHandlers sets it back to 0.
    if (applicationHandler != 0)
        return;
    // The mount table is watched while the "vol " handlers listen.
    PlatformVolumeWatch::start();
    UController* controller = UController::get();
    // With no controller, or one in plugin mode, the short list at the end is installed instead:
    // dragged moves and volume events, with no keys, menus, commands or application events.
    if (controller != nullptr && controller->getMode() != UController::kPluginMode)
    {
        const std::vector<PlatformEventType> applicationTypes = {
            type("menu", 4), type("appl", 1), type("appl", 2), type("appl", 3), type("menu", 1),
            type("menu", 2), type("menu", 7), type("mous", 1), type("mous", 2), type("mous", 5),
            type("mous", 6), type("cmds", 1), type("vol ", 1), type("vol ", 2), type("eppc", 1),
        };
        applicationHandler =
            PlatformEventTarget::application().installHandler(onApplicationEvent, applicationTypes, this);
        // Raw keys are taken on the dispatcher, not on the application target, by the same
        // function; this second identifier must be removed from the dispatcher too.
        dispatcherHandler = PlatformEventTarget::dispatcher().installHandler(
            onApplicationEvent, {type("keyb", 1), type("keyb", 2), type("keyb", 3), type("keyb", 4)}, this);
        return;
    }
    applicationHandler = PlatformEventTarget::application().installHandler(
        onApplicationEvent, {type("mous", 6), type("vol ", 1), type("vol ", 2)}, this);
}

void UCarbonEventHandler::removeAllHandlers()
{
    PlatformVolumeWatch::stop();
    if (applicationHandler != 0)
        PlatformEventTarget::application().removeHandler(applicationHandler);
    if (dispatcherHandler != 0)
        PlatformEventTarget::dispatcher().removeHandler(dispatcherHandler);
    // Clearing the identifiers lets installApplicationHandlers install again.
    applicationHandler = 0;
    dispatcherHandler = 0;
    // The withheld types belonged to the handlers just removed, so they are dropped; giving them
    // back later would address identifiers that no longer exist.
    textEventsWithheld = 0;
    withheldTypes.clear();

    std::lock_guard<std::recursive_mutex> guard(useCountLock);
    // The timer goes whatever the count was. Holders that release afterwards find 0 and change
    // nothing.
    if (idleTimerUseCount != 0)
    {
        idleTimerUseCount = 0;
        PlatformEventLoop::removeTimer(idleTimer);
        idleTimer = 0;
    }
    // The mouse state read from the last controller's events does not carry
    // over to the next one: a double click would make its first click a
    // double click too, and its first dispatch retains the idle timer again.
    eventMouseButtons = 0;
    clickCount = 0;
    clickQuery = -1;
    mouseQuery = false;
    resizing = false;
    firstDispatch = true;
    currentEvent = nullptr;
}

void UCarbonEventHandler::enableTextEvents(bool enable)
{
    if (!enable)
    {
        // Calls nest and only the outermost pair acts. With two disables the count goes 0, 1, 2
        // and the second returns here; the first enable takes it to 1 and returns, the second
        // reaches 0 and gives the types back.
        if (textEventsWithheld++ > 0)
            return;
        // The application handler reaches the events on the application
        // target and, for the raw keys, on the dispatcher. Only what it takes
        // there is taken away, so that giving back adds nothing it did not
        // have.
        const std::pair<PlatformEventTarget*, uint64_t> installed[] = {
            {&PlatformEventTarget::application(), applicationHandler},
            {&PlatformEventTarget::dispatcher(), dispatcherHandler}};
        for (const auto& [target, handler] : installed)
        {
            if (handler == 0)
                continue;
            WithheldTypes taken{target, handler, {}};
            for (const PlatformEventType& text : {type("text", 2), type("keyb", 3)})
                if (target->handlesType(handler, text))
                    taken.types.push_back(text);
            // An entry is kept only when types were really removed, so that enabling gives back no
            // more than was taken.
            if (!taken.types.empty() && target->removeHandlerTypes(handler, taken.types))
                withheldTypes.push_back(std::move(taken));
        }
        return;
    }
    // An enable without an earlier disable stops at the first test, before the count could go
    // negative.
    if (textEventsWithheld == 0 || --textEventsWithheld > 0)
        return;
    for (const WithheldTypes& taken : withheldTypes)
        taken.target->addHandlerTypes(taken.handler, taken.types);
    withheldTypes.clear();
}

void UCarbonEventHandler::retainIdleTimer()
{
    // The lock makes the count and the timer change together, so two threads cannot both see 0 and
    // install two timers.
    std::lock_guard<std::recursive_mutex> guard(useCountLock);
    if (idleTimerUseCount++ == 0)
        idleTimer = PlatformEventLoop::installTimer(kIdleInterval, kIdleInterval, onIdleTimer, this);
}

void UCarbonEventHandler::releaseIdleTimer()
{
    std::lock_guard<std::recursive_mutex> guard(useCountLock);
    // An unbalanced release leaves the count at 0 instead of going negative,
    // which would keep the next retain from installing the timer.
    if (idleTimerUseCount <= 0)
        return;
    // Just the step from 1 to 0 removes the timer; from 3 to 2, for instance, it keeps running for
    // the other holders.
    if (idleTimerUseCount-- == 1)
    {
        PlatformEventLoop::removeTimer(idleTimer);
        idleTimer = 0;
    }
}

void UCarbonEventHandler::onIdleTimer(uint64_t, void*)
{
    // Between controllers there is nothing to serve, so the screens and the volume check are
    // skipped as well.
    UController* controller = UController::get();
    if (controller == nullptr)
        return;
    // The flag covers the controller's idle work alone; it is down again before the screens are
    // flushed and the volumes are checked.
    inIdleTimer = true;
    controller->idle();
    inIdleTimer = false;
    UScreen::flushIdleScreens();
    // Volumes that came or went since the last look become "vol " events.
    PlatformVolumeWatch::check();
}

int32_t UCarbonEventHandler::onApplicationEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData)
{
    auto* self = static_cast<UCarbonEventHandler*>(userData);
    self->currentEvent = &event;
    UController* controller = UController::get();
    const uint32_t eventClass = event.getClass();
    const uint32_t kind = event.getKind();
    if (eventClass == platformFourCC("appl"))
    {
        if (controller != nullptr && (kind == 1 || kind == 2))
        {
            // Active: the application tracks the mouse itself no longer.
            controller->setMouseTracking(kind == 2);
            if (kind == 2)
                UToolTipCollection::get().hide();
            controller->setApplicationActive(kind == 1);
        }
        else if (controller != nullptr && kind == 3)
        {
            IShellApplication* application = controller->getApplication();
            // Without an application nobody can object and the controller quits; otherwise mayQuit
            // decides.
            if (application == nullptr || application->mayQuit())
                controller->quit();
        }
        // Application events are only observed: the answer leaves them to the other handlers, even
        // when the controller acted on them.
        return kPlatformEventNotHandled;
    }
    if (eventClass == platformFourCC("menu"))
    {
        if (kind == 1)
        {
            UToolTipCollection::get().hide();
            // Kind 1 retains the idle timer and kind 2 releases it, so the two must come in pairs
            // for the use count to return to its old value.
            self->retainIdleTimer();
        }
        else if (kind == 2)
            self->releaseIdleTimer();
        else if (kind == 7)
            return kMenuItemNotFound;
        return kPlatformEventNotHandled;
    }
    if (eventClass == platformFourCC("keyb"))
    {
        // The rest of the handler chain sees the key first. Only a key that nobody there handled
        // is routed to the controller, so it is not acted on twice.
        int32_t answer = call.callNext(event);
        if (answer != kPlatformEventNotHandled || controller == nullptr || UDesktop::get() == nullptr)
            return answer;
        // A front window that is not the toolkit's (the host's) keeps its
        // keys.
        for (PlatformWindow* front : PlatformWindow::all())
        {
            if (!front->isVisible())
                continue;
            if (UDesktop::get()->findWindowByNativeWindow(front) == nullptr)
                return answer;
            break;
        }
        // The answer goes in as not handled and is changed by reference when the controller takes
        // the key.
        self->handleKeyboardEvent(event, kind, answer);
        return answer;
    }
    if (eventClass == platformFourCC("mous"))
        return self->onApplicationMouse(call, event);
    if (eventClass == platformFourCC("cmds") && kind == 1)
        return onCommand(event);
    if (eventClass == platformFourCC("vol "))
        return onVolume(event);
    if (event.is({PlatformAppleEvent::kHighLevelEventClass, PlatformAppleEvent::kHighLevelEventKind}))
    {
        // A high-level event goes to the handler installed for its class
        // and id; the handler's own answer stays with the sender.
        PlatformAppleEvent record;
        if (!PlatformAppleEvent::fromEvent(event, record))
            return kPlatformEventNotHandled;
        PlatformAppleEvents::send(record);
        return kPlatformEventNoErr;
    }
    return kPlatformEventNotHandled;
}

int32_t UCarbonEventHandler::onApplicationMouse(PlatformHandlerCall& call, PlatformEvent& event)
{
    UController* controller = UController::get();
    FTypes::Point where;
    // This runs before the kind is looked at, so the controller's mouse position and modifiers are
    // current even for an event that ends up not handled. Buttons are added to those already
    // recorded, since clearing is off.
    readMouseEvent(event, false, where);
    switch (event.getKind())
    {
        case 1:
            // The menu bar belongs to the window system: the click is taken
            // there and never reaches a window.
            if (PlatformWindow::findWindowAt(where.x, where.y, nullptr) == PlatformWindow::kInMenuBar)
            {
                UToolTipCollection::get().hide();
                return kPlatformEventNoErr;
            }
            return call.callNext(event);
        case 2:
        {
            // The rest of the chain gets the release first. Only if it does not answer with
            // success is the controller asked, and its answer then replaces the one from the
            // chain.
            const int32_t answer = call.callNext(event);
            if (answer == kPlatformEventNoErr)
                return answer;
            return controller != nullptr && controller->routeMouseUp(where) ? kPlatformEventNoErr
                                                                            : kPlatformEventNotHandled;
        }
        case 5:
        // Both kinds of move go straight to the controller; unlike clicks, they are not offered to
        // the rest of the chain first from here.
        case 6:
            return controller != nullptr && controller->routeMouseMove(where) ? kPlatformEventNoErr
                                                                              : kPlatformEventNotHandled;
        default:
            return kPlatformEventNotHandled;
    }
}

int32_t UCarbonEventHandler::onCommand(const PlatformEvent& event)
{
    HICommand command{};
    // Three things must hold: the event carries a menu context, its command can be read, and the
    // command is marked as coming from a menu. Other commands are left to other handlers.
    if (!event.hasParameter(kMenuContextParam) ||
        event.getParameter(kDirectObjectParam, kCommandType, &command, sizeof(command)) != kPlatformEventNoErr ||
        (command.attributes & kCommandFromMenu) == 0)
        return kPlatformEventNotHandled;
    UController* controller = UController::get();
    // The controller's own menu commands come first; the menu bar of the front window is a
    // fallback used only when there are none.
    IMenuBar* bar = controller != nullptr ? controller->getMenuBarCommands() : nullptr;
    if (bar == nullptr && UDesktop::get() != nullptr)
        if (UWindow* front = cmCast<UWindow>(UDesktop::get()->getFrontWindowOfTopPlane()))
            bar = front->getMenuBar();
    if (bar == nullptr)
        return kPlatformEventNotHandled;
    // A command that the bar does not take is reported as not handled, so the window system can
    // pass it on.
    return bar->dispatchCommand(command.menuId, command.commandId) ? kPlatformEventNoErr : kPlatformEventNotHandled;
}

int32_t UCarbonEventHandler::onVolume(const PlatformEvent& event)
{
    FNFileSystem* files = FNFileSystem::getNative();
    if (files == nullptr)
        return kPlatformEventNoErr;
    // The root folder as a native path; a volume without one is announced
    // without a path.
    uint32_t size = 0;
    FNPath* root = nullptr;
    // The first call has no buffer and only asks for the size; the second fills a string of that
    // size.
    if (event.getParameter(kDirectObjectParam, kUtf8Type, nullptr, 0, &size) == kPlatformEventNoErr && size > 0)
    {
        std::string path(size, '\0');
        event.getParameter(kDirectObjectParam, kUtf8Type, path.data(), size);
        // The string is cut at its first zero byte, in case the size counts a terminator: nine
        // bytes holding /Volumes and a zero become eight characters.
        path.resize(std::strlen(path.c_str()));
        root = new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFolder));
    }
    // Only kinds 1 and 2 are installed for this class, so anything but 1 is the unmount case.
    files->broadcastVolumeChange(event.getKind() == 1 ? "VolMount" : "VolUnmount", root);
    return kPlatformEventNoErr;
}

void UCarbonEventHandler::handleKeyboardEvent(PlatformEvent& event, uint32_t kind, int32_t& answer)
{
    currentEvent = &event;
    UController* controller = UController::get();
    if (controller == nullptr)
        return;
    const uint8_t modifiers =
        ukeytranslation::convertKeyModifiers(event.get<uint32_t>(kKeyModifiersParam, kUInt32Type));
    if (kind == 4)
    {
        // The old modifiers must be read before the new ones are stored, since the difference
        // between the two tells which keys went down or up.
        const uint8_t previous = uint8_t(controller->getKeyModifiers());
        controller->setKeyModifiers(modifiers);
        // Control only changes the bits; the others are keys of their own.
        static constexpr struct
        {
            uint8_t bit;
            uint8_t key;
        } kModifierKeys[] = {{UKeyCode::kShift, ukeytranslation::kShiftKey},
                             {UKeyCode::kOption, ukeytranslation::kOptionKey},
                             {UKeyCode::kCommand, ukeytranslation::kCommandKey}};
        for (const auto& modifierKey : kModifierKeys)
        {
            const bool was = (previous & modifierKey.bit) != 0;
            const bool is = (modifiers & modifierKey.bit) != 0;
            // Only a changed bit makes a stroke. Going from shift alone to shift with option skips
            // shift and sends one key down for option.
            if (was == is)
                continue;
            // A modifier key has no character, so the stroke carries 0 there, together with the
            // new modifiers.
            const UKeyCode stroke(0, modifierKey.key, modifiers);
            if (is ? controller->routeKeyDown(stroke) : controller->routeKeyUp(stroke))
                answer = kPlatformEventNoErr;
        }
        return;
    }
    if (kind < 1 || kind > 3)
        return;
    controller->setKeyModifiers(modifiers);
    uint16_t character = 0;
    uint16_t virtualKey = 0;
    // A key that cannot be translated is not routed and leaves the answer alone, though its
    // modifiers are already stored.
    if (!translateKey(event.get<uint8_t>(kKeyCharParam, kCharType),
                      uint16_t(event.get<uint32_t>(kKeyCodeParam, kUInt32Type)), character, virtualKey))
        return;
    const UKeyCode stroke(char(character), uint8_t(virtualKey), modifiers);
    // Kinds 1 and 2 are both routed as key down, and 3 as key up.
    if (kind == 3 ? controller->routeKeyUp(stroke) : controller->routeKeyDown(stroke))
        answer = kPlatformEventNoErr;
}

// ----- mouse state and waiting loops ---------------------------------------------------------

void UCarbonEventHandler::readMouseEvent(const PlatformEvent& event, bool clearButtons, FTypes::Point& where,
                                         uint16_t button)
{
    currentEvent = &event;
    // An event without a location counts as (0, 0).
    const HIPoint location = event.get<HIPoint>(kMouseLocationParam, kPointType, HIPoint{0.0f, 0.0f});
    where = UMacPoint::fromHIPoint(location);
    const uint8_t modifiers =
        ukeytranslation::convertKeyModifiers(event.get<uint32_t>(kKeyModifiersParam, kUInt32Type));
    UController* controller = UController::get();
    if (controller != nullptr)
    {
        controller->setLastMousePosition(where);
        controller->setKeyModifiers(modifiers);
    }
    // Without clearing, buttons pile up: the line below ORs the new button into those recorded
    // before.
    if (clearButtons)
        eventMouseButtons = 0;
    // A button of 0 from the caller means that the event's own button is used.
    if (button == 0)
        button = event.get<uint16_t>(kMouseButtonParam, kMouseButtonType);
    eventMouseButtons |= ukeytranslation::convertMouseButton(button, modifiers);
    // A missing click count keeps the previous one.
    clickCount = int32_t(event.get<uint32_t>(kClickCountParam, kUInt32Type, uint32_t(clickCount)));
}

bool UCarbonEventHandler::waitForDrag()
{
    const uint32_t start = UController::milliseconds();
    // With the left button already up there is nothing to drag, and waiting would only delay the
    // caller.
    if ((PlatformInput::get().buttons & ukeytranslation::kLeftButton) == 0)
        return false;
    const PlatformEventType mouseUp = type("mous", 2);
    const PlatformEventType mouseDown = type("mous", 1);
    const PlatformEventType mouseDragged = type("mous", 6);
    // No limit until the mouse moves; once it did, the rest of the delay.
    double timeout = PlatformEventLoop::kForever;
    bool dragged = false;
    for (;;)
    {
        // Under the manual clock a wait without deadline gives up after the
        // event loop's iteration limit instead of hanging.
        PlatformEvent next;
        // The final false leaves the event in the queue, so whatever ends the wait is still there
        // for normal handling.
        if (PlatformEventLoop::receiveNextEvent({mouseUp, mouseDown, mouseDragged}, timeout, next, false) !=
            kPlatformEventNoErr)
            // The button held still after a move for the rest of the delay.
            return dragged;
        // A release or another press before the delay has passed means a click, not a drag.
        if (!next.is(mouseDragged))
            return false;
        // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps
        // around.
        const uint32_t elapsed = UController::milliseconds() - start;
        // A delay below 1 makes the first move a drag at once; otherwise a move counts only after
        // the delay.
        if (dragDelay < 1 || elapsed > uint32_t(dragDelay))
            return true;
        // The early move is taken out of the queue; left there, the next round would find the same
        // event again at once.
        PlatformEventLoop::receiveNextEvent({mouseDragged}, 0.0, next, true);
        dragged = true;
        // The time left is counted from the start, so further moves do not prolong the wait. With
        // a delay of 200 and 50 milliseconds gone, the timeout is 0.15 seconds.
        timeout = double(uint32_t(dragDelay) - elapsed) / 1000.0;
    }
}

int32_t UCarbonEventHandler::waitForSecondClick(int32_t count)
{
    // A count other than 1 is already decided: 2 is a double click without any waiting.
    if (count != 1)
        return count;
    // The interval is in sixtieths of a second, so 30 ticks give 0.5 seconds. It applies to each
    // of the two waits below separately.
    const double timeout = double(PlatformInput::get().doubleClickTicks) / 60.0;
    PlatformEvent next;
    // The button must come up first. A drag arriving before that, or a timeout, leaves a single
    // click.
    if (PlatformEventLoop::receiveNextEvent({type("mous", 2), type("mous", 6)}, timeout, next, false) !=
            kPlatformEventNoErr ||
        !next.is(type("mous", 2)))
        return count;
    // Next must come a press with the lowest button bit set; a move, another button or a timeout
    // ends the check.
    if (PlatformEventLoop::receiveNextEvent({type("mous", 1), type("mous", 5)}, timeout, next, false) !=
            kPlatformEventNoErr ||
        !next.is(type("mous", 1)) || (next.get<uint16_t>(kMouseButtonParam, kMouseButtonType) & 1) == 0)
        return count;
    // The second press is taken out of the queue, so it is not delivered again as a click of its
    // own.
    PlatformEventLoop::receiveNextEvent({type("mous", 1)}, 0.0, next, true);
    return count + 1;
}

bool UCarbonEventHandler::waitForKeyRelease(const UKeyCode& stroke)
{
    // The idle timer is kept running for the length of this loop and released below, so each way
    // out must be a break and not a return.
    retainIdleTimer();
    // Case is ignored for a to z, because shift may be let go before the key itself: A pressed and
    // a released still match.
    const auto upper = [](uint16_t c) { return c >= 'a' && c <= 'z' ? uint16_t(c - 'a' + 'A') : c; };
    for (;;)
    {
        PlatformEvent next;
        if (PlatformEventLoop::receiveNextEvent({type("keyb", 3), type("keyb", 2)}, PlatformEventLoop::kForever,
                                                next) != kPlatformEventNoErr)
            break;
        if (next.getKind() == 2)
        {
            // Kind 2 is no release, so those already queued are thrown away together and the wait
            // goes on.
            PlatformEventLoop::flushEvents({type("keyb", 2)});
            continue;
        }
        uint16_t character = 0;
        uint16_t virtualKey = 0;
        // A release that cannot be translated ends the wait, since it could not be compared with
        // the stroke.
        if (!translateKey(next.get<uint8_t>(kKeyCharParam, kCharType),
                          uint16_t(next.get<uint32_t>(kKeyCodeParam, kUInt32Type)), character, virtualKey))
            break;
        // The cast to uint8_t prevents sign extension: where char is signed, byte 0xE9 would
        // otherwise become 0xFFE9 and not match character 0x00E9.
        if ((virtualKey != 0 && virtualKey == stroke.virtualKey) ||
            upper(character) == upper(uint16_t(uint8_t(stroke.character))))
            break;
    }
    releaseIdleTimer();
    return true;
}

void UCarbonEventHandler::dispatchNextEvent()
{
    // The first call takes one use of the idle timer and keeps it; removeAllHandlers drops it and
    // arms this again.
    if (std::exchange(firstDispatch, false))
        retainIdleTimer();
    PlatformEvent next;
    // The wait ends after 0.05 seconds, so a caller's loop gets control back even when nothing
    // happens.
    if (PlatformEventLoop::receiveNextEvent({}, 0.05, next) == kPlatformEventNoErr)
        PlatformEventLoop::dispatchEvent(next);
}

bool UCarbonEventHandler::isDoubleClick()
{
    // The answer is kept because finding it may take the second press out of the queue, so a
    // second look would miss it. -1 means not asked yet, 1 single and 2 double; a click count of 3
    // also becomes 2.
    if (clickQuery < 0)
        clickQuery = waitForSecondClick(clickCount) >= 2 ? 2 : 1;
    return clickQuery == 2;
}

void UCarbonEventHandler::processDrawEvents()
{
    const uint32_t now = UController::milliseconds();
    // Calls in quick succession wait longer for events than isolated ones. If the last pump ended
    // at 1000, a call at 1004 waits up to 0.01 seconds and one at 1050 up to 0.0005.
    const double timeout = now - lastPumpTime < 10 ? 0.01 : 0.0005;
    // Just these three event types are pumped, so no mouse or key event is dispatched from here in
    // the middle of other work.
    PlatformEventLoop::pumpEvents({type("wind", 1), type("wind", 2), type("cntl", 4)}, timeout);
    // The time is read again so that the interval runs from the end of this pump, not from its
    // start.
    lastPumpTime = UController::milliseconds();
}

bool UCarbonEventHandler::hasPendingEvents() const
{
    return PlatformEventLoop::hasEvents();
}

FTypes::Point& UCarbonEventHandler::getMousePosition(FTypes::Point& point, UView* window)
{
    mouseQuery = true;
    const PlatformInputState input = PlatformInput::get();
    point = FTypes::Point(input.x, input.y);
    if (UController* controller = UController::get())
        controller->setLastMousePosition(point);
    // The conversion comes after the controller was told, so the controller keeps screen
    // coordinates while the caller gets local ones; with a null window the caller gets screen
    // coordinates too.
    if (window != nullptr)
        window->screenToLocal(point);
    mouseQuery = false;
    return point;
}
