#include "gui/shell/ucontroller.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/hooks/finitializer.h"
#include "base/hooks/fpostinitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/text/ulanguageinfo.h"
#include "base/threads/workers/fexception.h"
#include "gui/alerts/ualert.h"
#include "gui/drawing/ucolorspace.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/modifiernames.h"
#include "gui/shell/imenurebuild.h"
#include "gui/windows/imenubar.h"
#include "gui/shell/ucontrollershell.h"
#include "gui/shell/utimer.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/uscreen.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/shell/fdeferredworkhook.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/files/platformfolders.h"
#include "platform/modules/pluginbundle.h"
#include "platform/text/cfstring.h"
#include "platform/system/platformactivity.h"
#include "platform/threads/platformthread.h"

CM_DEFINE_CLASS_RECORD(UController, CmObject, nullptr, 0)

constinit const FUID IIdleHandler::iid(0x3C1F0E52, 0x8B7A4D19, 0xA6E2C075, 0x19D44B8E);
constinit const FUID IPlatform::iid(0x759BEAA7, 0x51174612, 0xAC736F59, 0x458878A3);
constinit const FUID IPlatform2::iid(0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93);

UController* UController::current = nullptr;

namespace
{

UController::EventLayerShutdown eventLayerShutdown = nullptr;
UController::EventLayerServices eventLayerServices;

// The pending activation of the idle pass: the plane's new front window
// shows as active and, unless it already is, becomes the active window.
void activateFrontWindow(UView* window)
{
    UWindow* front = cmCast<UWindow>(window);
    if (!front)
        return;
    front->setHilite(true);
    if (UWindow::getActiveWindow() != front)
        front->makeActive();
}

// Host code reaches the running controller through either of its interface
// identifiers; null while no controller exists. No reference is added: the
// controller belongs to the application.
FUnknown* runningControllerFace()
{
    UController* controller = UController::get();
    return controller ? static_cast<IPlatform2*>(controller) : nullptr;
}

void registerControllerHostClasses()
{
    FHostClasses::addClass(IPlatform::iid, &runningControllerFace);
    FHostClasses::addClass(IPlatform2::iid, &runningControllerFace);
}

FHostClassRegistrar controllerHostClassRegistrar(&registerControllerHostClasses);

UTranslatableText unknownExceptionText{"Unknown exception. You should save your work and relaunch the program."};

// Long I/O operations call this through FDeferredWorkHook to keep the GUI
// alive: one idle pass.
void runOneIdlePass()
{
    if (UController* controller = UController::get())
        controller->idle();
}

}  // namespace

UController::UController(int32_t mode) : mode(mode), guiThread(pthread_self())
{
    // Published first: what the constructor builds may call back.
    current = this;
    desktop = new UDesktop;
    colorSpace = new UColorSpace;
    loopMessenger = FMessenger::getGlobal();
    if (loopMessenger)
        loopMessenger->enterLoop();
    UControllerShell::install(this);
    FDeferredWorkHook::setFunction(&runOneIdlePass);
    previousViewHook = std::exchange(UViewHooks::get().platform, &viewForgetter);
    previousWindowHook = std::exchange(UWindowHooks::get().platform, &windowPlatform);
    previousIdleService = UIdleReceivers::setService(&idleService);
    if (!initPlatform())
    {
        quitFlag = true;
        discardPreInitializers();
        discardInitializers();
        discardPostInitializers();
        discardTerminators();
    }
}

bool UController::initPlatform()
{
    foldersStartedHere = !PlatformFolders::isStarted();
    std::string contents;
    if (mode == kPluginMode)
    {
        // The plug-in's bundle as the library's start-up recorded it.
        PlatformBundleRef bundle = platformbundle::copyPluginBundle();
        if (bundle)
        {
            const bool known = startBundle(bundle, contents);
            platformbundle::release(bundle);
            if (!known)
                return false;
        }
        else
        {
            // Nothing tells the language without a bundle.
            ULanguageInfo::setLanguage(ULanguageInfo::kEnglish);
        }
        startFolders(contents);
        // Activates the bundle's fonts (the font table's first use) and gives
        // the standard fonts the ids of the platform's faces, before any view
        // measures a text in one of them.
        UFont::initStandardFontIds();
        if (eventLayerServices.installApplicationHandlers)
            eventLayerServices.installApplicationHandlers();
        return true;
    }

    showCursor(static_cast<CmObject*>(nullptr));
    PlatformBundleRef bundle = platformbundle::create(platformbundle::getMainBundlePath().c_str());
    if (!bundle)
        return false;
    const bool known = startBundle(bundle, contents);
    platformbundle::release(bundle);
    if (!known)
        return false;
    startFolders(contents);
    // A stand-alone program answers the system's high-level events; without
    // them it cannot start.
    if (installAppleEventHandlers() != 0)
        return false;
    if (eventLayerServices.installApplicationHandlers)
        eventLayerServices.installApplicationHandlers();
    UFont::initStandardFontIds();
    return true;
}

bool UController::startBundle(PlatformBundleRef bundle, std::string& contents)
{
    const std::string folder = platformbundle::getPath(bundle);
    if (folder.empty())
        return false;
    programBundle = platformbundle::retain(bundle);
    ULanguageInfo::detectSystemLanguage();
    resourceMap = platformbundle::openResourceMap(bundle);
    contents = folder + "/Contents";
    return true;
}

void UController::startFolders(const std::string& contents)
{
    const char* text2 = getApplicationText2();
    FTypes::String name(text2 && *text2 ? text2 : getApplicationTitle());
    if (FFileSystem* files = FFileSystem::instance)
        files->makeLegalName(name, 0);
    // The name is in the program's encoding; folders are named in UTF-8.
    std::string native;
    if (!name.isEmpty())
    {
        if (CFStringRef text = name.toCFString(FTypes::String::kDefaultEncodingCode))
        {
            char converted[FNPath::kNativeSize];
            if (CFStringGetCString(text, converted, sizeof converted, kCFStringEncodingUTF8))
                native = converted;
            CFRelease(text);
        }
    }
    // A missing folder stays unset; the start-up goes on without it.
    PlatformFolders::start(native.c_str(), contents);
}

UController::~UController()
{
    FDeferredWorkHook::setFunction(nullptr);
    removeAppleEventHandlers();
    if (pendingDocuments)
        pendingDocuments->release();
    UControllerShell::uninstall();
    if (UViewHooks::get().platform == &viewForgetter)
        UViewHooks::get().platform = previousViewHook;
    if (UWindowHooks::get().platform == &windowPlatform)
        UWindowHooks::get().platform = previousWindowHook;
    UToolTipCollection::get().hide();
    UIdleReceivers::setService(previousIdleService);
    runTerminators();
    // The bar leaves the screen and the controller's reference goes.
    if (IMenuRebuild* bar = std::exchange(menuBar, nullptr))
    {
        if (auto* commands = dynamic_cast<IMenuBar*>(bar))
            commands->removePlatformMenus();
        if (auto* object = dynamic_cast<CmObject*>(bar))
            object->release();
    }
    // Parked objects go now: no idle pass will come for them.
    releaseDeferred();
    if (currentCursor)
        currentCursor->release();
    if (loopMessenger)
        loopMessenger->leaveLoop();
    if (desktop)
        desktop->release();
    if (colorSpace)
        colorSpace->release();
    // The event loop belongs to this controller's GUI: its timers and queued
    // events must not reach a later one. The event layer lets go of its
    // handlers and its idle timer first, so that it keeps no reference to a
    // timer the reset removes behind its back.
    if (eventLayerShutdown)
        eventLayerShutdown();
    PlatformEventLoop::reset();
    // Messages posted to the controller and not yet delivered would reach
    // freed memory at the next dispatch pass.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    if (programBundle)
    {
        if (resourceMap != 0)
            platformbundle::closeResourceMap(programBundle, resourceMap);
        platformbundle::release(programBundle);
    }
    // The folders belong to the program that found them: a later controller
    // finds them anew.
    if (foldersStartedHere)
        PlatformFolders::stop();
    current = nullptr;
}

int32_t UController::queryInterface(const FUID& iid, void** object)
{
    if (iid == IPlatform::iid || iid == IPlatform2::iid)
    {
        *object = static_cast<IPlatform2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- IPlatform ----------------------------------------------------------------

int32_t UController::processEvents()
{
    idle();
    updateModifierFlags();
    // Only drawing: a click or key that arrives now waits for the loop that
    // reads events, not for the tracking loop or long operation that pumps.
    if (eventLayerServices.processDrawEvents)
        eventLayerServices.processDrawEvents();
    return 1;
}

int32_t UController::addIdleHandler(IIdleHandler* handler)
{
    std::lock_guard<std::recursive_mutex> guard(receiverLock);
    idleHandlers.push_back(handler);
    return kResultOk;
}

int32_t UController::removeIdleHandler(IIdleHandler* handler)
{
    std::lock_guard<std::recursive_mutex> guard(receiverLock);
    auto found = std::find(idleHandlers.begin(), idleHandlers.end(), handler);
    if (found == idleHandlers.end())
        return kInvalidArgument;
    idleHandlers.erase(found);
    return kResultOk;
}

void UController::setWaitCursor(bool state)
{
    if (state == waitCursor)
        return;
    waitCursor = state;
    if (state)
        PlatformInput::setCursor(kWaitCursorId);
    else
        showCursor(currentCursor);
}

void UController::showCursor(bool state)
{
    PlatformInput::setCursorVisible(state);
}

// ----- IPlatform2 ---------------------------------------------------------------

bool UController::isGUIThread()
{
    return pthread_equal(pthread_self(), guiThread) != 0;
}

bool UController::isUserCancelRequested()
{
    return PlatformInput::get().userCancel;
}

bool UController::isDoubleClick()
{
    return eventLayerServices.isDoubleClick && eventLayerServices.isDoubleClick();
}

bool UController::isMouseStillDown()
{
    return eventLayerServices.waitForDrag && eventLayerServices.waitForDrag();
}

bool UController::detectDrag()
{
    const PlatformInputState press = PlatformInput::get();
    const FTypes::Point pressPoint(press.x, press.y);
    PlatformInputScript::TrackingGuard guard;
    while (guard.pass())
    {
        const PlatformInputState input = PlatformInput::get();
        if (std::abs(input.x - pressPoint.x) > kDragDistance || std::abs(input.y - pressPoint.y) > kDragDistance)
            return true;
        if (input.buttons == 0)
            return false;
        processEvents();
    }
    return false;
}

int32_t UController::getMouseButtons() const
{
    return int32_t(PlatformInput::get().buttons);
}

int32_t UController::getEventMouseButtons() const
{
    return eventLayerServices.getEventMouseButtons ? eventLayerServices.getEventMouseButtons() : getMouseButtons();
}

void UController::updateModifierFlags()
{
    keyModifiers = int32_t(PlatformInput::get().modifiers);
}

// ----- the idle pass -----------------------------------------------------------------

int32_t UController::idle()
{
    // Re-entry from an idle client, or passes suspended.
    if (idleGuard)
        return 1;

    if (pendingActivation)
    {
        pendingActivation = false;
        const int32_t plane = std::exchange(pendingActivationPlane, -1);
        if (plane >= 0 && desktop)
        {
            UView* front = desktop->getPlane(plane) ? desktop->getPlane(plane)->getFrontWindow() : nullptr;
            if (front)
                activateFrontWindow(front);
        }
    }

    uint32_t now = milliseconds();
    // Passes at least about 5 ms apart. A next time far ahead means the clock
    // went backwards or wrapped: reset it so that the following pass runs.
    const int32_t ahead = int32_t(nextIdleTime - now);
    if (ahead > 5)
    {
        if (ahead > 10)
            nextIdleTime = 0;
        return 1;
    }
    if (keepAwake)
        PlatformActivity::reportUserActivity();
    nextIdleTime = now + 10;

    if (!mouseTracking && !modalWindow && !waitCursor)
    {
        const PlatformInputState input = PlatformInput::get();
        if (input.x != lastMousePosition.x || input.y != lastMousePosition.y)
        {
            const FTypes::Point where(input.x, input.y);
            routeMouseMove(where);
            lastMousePosition = where;
        }
    }

    idleGuard = true;
    // Views may leave the list from inside onIdle (a destroyed view forgets
    // itself): walk by index and re-read the size.
    for (size_t index = 0; index < idleViews.size(); ++index)
        idleViews[index]->onIdle(now);

    {
        std::lock_guard<std::recursive_mutex> guard(receiverLock);
        idleDispatch = true;
        if (!idleReceivers.empty())
        {
            FMessage message("Idle");
            message.setInt("CurrentTicks", int64_t(int32_t(now)));
            for (size_t index = 0; index < idleReceivers.size(); ++index)
                if (CmObject* receiver = idleReceivers[index])
                    receiver->handleMessage(&message);
        }
        for (size_t index = 0; index < idleHandlers.size(); ++index)
            idleHandlers[index]->onIdle();
        idleDispatch = false;
    }

    releaseDeferred();
    idleGuard = false;
    // Screens opened by the clients of this pass end their contexts now.
    UScreen::flushIdleScreens();

    deliverPostedAndDeferred();
    releaseDeferred();
    // Documents held back while a file dialog ran go to the application.
    if (pendingDocuments)
        deliverPendingDocuments();
    // While a progress runs its dialog gets its events from here: one round
    // of event and deferred work; a progress the user cancelled ends.
    if (progressWindow)
    {
        processDeferred();
        if (progressCancelled)
            endProgress();
    }
    return 1;
}

void UController::deliverPostedAndDeferred()
{
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->dispatchPosted();
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
}

void UController::runDeferredWork()
{
    // The event layer's loop step keeps the idle timer running from the
    // first step on, so that a loop made of these rounds gets idle passes.
    if (eventLayerServices.dispatchNextEvent)
        eventLayerServices.dispatchNextEvent();
    else
    {
        PlatformEvent event;
        if (PlatformEventLoop::receiveNextEvent({}, 0.05, event) == kPlatformEventNoErr)
            PlatformEventLoop::dispatchEvent(event);
    }
    FDependencies* dependencies = FDependencies::getInstance();
    if (dependencies)
        dependencies->deliverDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->dispatchPosted();
    if (dependencies)
        dependencies->deliverDeferred(nullptr);
    while (!menusToRebuild.empty())
    {
        IMenuRebuild* menu = menusToRebuild.front();
        menusToRebuild.erase(menusToRebuild.begin());
        menu->rebuildNative();
    }
}

bool UController::processDeferred()
{
    try
    {
        runDeferredWork();
    }
    catch (const FException& exception)
    {
        mouseTracking = false;
        UAlert::showNoteAlert(exception.getText());
    }
    catch (...)
    {
        mouseTracking = false;
        if (unknownExceptionAlerts < kMaxUnknownExceptionAlerts)
        {
            ++unknownExceptionAlerts;
            UAlert::showNoteAlert(getTranslatedText(unknownExceptionText));
        }
    }
    return !quitFlag;
}

void UController::flushEvents()
{
    if (eventFlushDisabled)
        return;
    while (hasPendingEvents())
        processDeferred();
    deliverPostedAndDeferred();
}

bool UController::hasPendingEvents() const
{
    return PlatformEventLoop::hasEvents();
}

bool UController::processEventsIfPending()
{
    if (hasPendingEvents())
        return processDeferred();
    deliverPostedAndDeferred();
    return true;
}

void UController::removeEventHandlers()
{
    if (eventLayerShutdown)
        eventLayerShutdown();
}

void UController::setMenuBar(IMenuRebuild* bar)
{
    IMenuRebuild* old = std::exchange(menuBar, bar);
    if (old == bar)
        return;
    if (auto* oldCommands = dynamic_cast<IMenuBar*>(old))
        oldCommands->removePlatformMenus();
    if (old)
        if (auto* newCommands = dynamic_cast<IMenuBar*>(bar))
            newCommands->installForWindow(nullptr);
}

void UController::addIdleReceiver(CmObject* receiver)
{
    std::lock_guard<std::recursive_mutex> guard(receiverLock);
    idleReceivers.push_back(receiver);
}

void UController::IdleService::addIdleReceiver(CmObject* receiver)
{
    std::lock_guard<std::recursive_mutex> guard(owner.receiverLock);
    if (std::find(owner.idleReceivers.begin(), owner.idleReceivers.end(), receiver) == owner.idleReceivers.end())
        owner.idleReceivers.push_back(receiver);
}

void UController::removeIdleReceiver(CmObject* receiver)
{
    std::lock_guard<std::recursive_mutex> guard(receiverLock);
    auto found = std::find(idleReceivers.begin(), idleReceivers.end(), receiver);
    if (found != idleReceivers.end())
        idleReceivers.erase(found);
}

void UController::setIdleView(UView* view, bool state)
{
    if (state)
        idleViews.push_back(view);
    else
        idleViews.erase(std::remove(idleViews.begin(), idleViews.end(), view), idleViews.end());
}

void UController::ViewForgetter::forgetView(UView* view)
{
    owner.setIdleView(view, false);
    if (owner.modalWindow == view)
        owner.modalWindow = nullptr;
    // Routing must never reach a view that is gone.
    if (owner.mouseOverView == view)
        owner.mouseOverView = nullptr;
    owner.resetCursorOf(view);
    if (owner.focusView == view)
        owner.focusView = nullptr;
    if (owner.savedFocusView == view)
        owner.savedFocusView = nullptr;
    if (owner.captureView == view)
        owner.captureView = nullptr;
}

bool UController::setIdleSuspended(bool state)
{
    return std::exchange(idleGuard, state);
}

void UController::deferRelease(CmObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> guard(queueLock);
    deferredReleases.push_back(object);
}

void UController::releaseDeferred()
{
    std::vector<CmObject*> parked;
    {
        std::lock_guard<std::recursive_mutex> guard(queueLock);
        parked.swap(deferredReleases);
    }
    // Released outside the lock: a destructor may park further objects.
    for (CmObject* object : parked)
        object->release();
}

void UController::invalidateMenu(IMenuRebuild* menu)
{
    if (!menu)
        menu = menuBar;
    if (!menu || (menu->getMenuState() & IMenuRebuild::kQueued))
        return;
    menu->setMenuState(menu->getMenuState() | IMenuRebuild::kQueued);
    menusToRebuild.push_back(menu);
}

void UController::fireTimer(UTimer* timer)
{
    if (!timer || !timer->getTarget())
        return;
    CmObject* target = timer->getTarget();
    FMessage message("Timer");
    message.setObject("Timer", timer, 0);
    // The handler may kill the timer: nothing touches it afterwards.
    target->handleMessage(&message);
}

void UController::releaseObject(CmObject* object)
{
    if (object)
        object->decrementRefCount();
}

uint32_t UController::milliseconds()
{
    const uint32_t ticks = PlatformClock::tickCount();
    return uint32_t(ticks * 1000u) / 60u;
}

void UController::sleepFor(int32_t milliseconds)
{
    // Under the manual clock time passes only when it is moved: the wait
    // moves it instead of blocking.
    if (PlatformClock::isManual())
    {
        if (milliseconds > 0)
            PlatformClock::setManualNanos(PlatformClock::manualNanos() + uint64_t(milliseconds) * 1000000ull);
        return;
    }
    platform::sleepMilliseconds(milliseconds);
}

void UController::sleepUntil(uint32_t time)
{
    // Signed distance: a time that has passed (also across the clock's wrap)
    // returns at once.
    const int32_t remaining = int32_t(time - milliseconds());
    if (remaining > 0)
        sleepFor(remaining);
}

FTypes::Point UController::ViewForgetter::getGlobalMousePosition()
{
    if (eventLayerServices.getMousePosition)
        return eventLayerServices.getMousePosition();
    const PlatformInputState input = PlatformInput::get();
    return FTypes::Point(input.x, input.y);
}

void UController::setPendingActivation(int32_t plane)
{
    pendingActivation = true;
    pendingActivationPlane = plane;
}

UController::EventLayerShutdown UController::setEventLayerShutdown(EventLayerShutdown shutdown)
{
    return std::exchange(eventLayerShutdown, shutdown);
}

UController::EventLayerServices UController::setEventLayerServices(const EventLayerServices& services)
{
    return std::exchange(eventLayerServices, services);
}

const UController::EventLayerServices& UController::getEventLayerServices()
{
    return eventLayerServices;
}

IMenuBar* UController::getMenuBarCommands() const
{
    return dynamic_cast<IMenuBar*>(menuBar);
}

void UController::WindowPlatform::invalidateMenuBar(IMenuBar* bar)
{
    // Null would stand for the application's bar.
    if (auto* menu = dynamic_cast<IMenuRebuild*>(bar))
        owner.invalidateMenu(menu);
}

int32_t UController::parseModifiers(const char* text)
{
    return modifiernames::read(text);
}

const char* UController::modifiersToText(int32_t bits)
{
    static FTypes::String text;
    modifiernames::getNames(uint8_t(bits), text);
    // An empty string may hold no buffer; callers always get a text.
    return text.text() != nullptr ? text.text() : "";
}
