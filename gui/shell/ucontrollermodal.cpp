// The platform controller's modal loops, its one progress of the process,
// its messages and the system names and folders it hands out.

#include <algorithm>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/controllers/fcontroller.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/imodalmenus.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformmodalloop.h"
#include "platform/files/platformfolders.h"
#include "platform/system/platformuser.h"
#include "platform/text/cfstring.h"

namespace
{

UTranslatableText progressDefaultText{"Application Disabled"};
UController::ProgressFactory progressFactory = nullptr;
std::string companyName = "Morvalden";
// The application object sets the title; until then, and again once it is
// gone, it reads "Uninitialized".
std::string applicationTitle = "Uninitialized";
std::string applicationText2;

// Posted messages and deferred change notices between the rounds of a loop.
void modalIdleWork()
{
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->dispatchPosted();
}

// A name from the system (UTF-8) in the program encoding; characters
// without a form there become '?'.
bool storeSystemName(const std::string& name, FTypes::String& result)
{
    CFStringRef text = CFStringCreateWithCString(name.c_str(), kCFStringEncodingUTF8);
    if (!text)
        return false;
    CFIndex used = 0;
    // The first pass has no buffer and only measures; the second fills a string of exactly that
    // size. "Zoë" takes 4 bytes in UTF-8 but 3 in Mac Roman, so the source length would not do.
    CFStringGetBytes(text, kCFStringEncodingMacRoman, '?', nullptr, 0, &used);
    std::string converted(size_t(used), '\0');
    CFStringGetBytes(text, kCFStringEncodingMacRoman, '?', reinterpret_cast<uint8_t*>(converted.data()), used, &used);
    CFRelease(text);
    if (converted.empty())
        return false;
    result = FTypes::String(converted.c_str());
    return true;
}

// Returns a new path whose reference belongs to the caller, or null if the text is empty or can't
// be converted.
FNPath* newNativePath(const std::string& native)
{
    if (native.empty())
        return nullptr;
    auto* path = new FNPath;
    if (!path->fromNative(native.c_str()))
    {
        path->release();
        return nullptr;
    }
    return path;
}

}  // namespace

// ----- messages -------------------------------------------------------------------

int32_t UController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("Notification"))
    {
        if (CmString* text = cmCast<CmString>(message->getObject("Text")))
            UAlert::showNoteAlert(text->text());
        return 1;
    }
    if (message->isName("triggerMouseMove"))
    {
        // Routes the last known position again, so whatever lies under a resting mouse gets a move
        // without the mouse moving.
        routeMouseMove(lastMousePosition);
        return 1;
    }
    return 0;
}

// Only queues the text: the alert appears when the messenger dispatches the message to
// handleMessage. Null becomes an empty text, and without a messenger the notification is dropped.
void UController::postNotification(const char* text)
{
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return;
    auto* message = new FMessage("Notification");
    message->setObject("Text", new CmString(text ? text : ""), 1);
    messenger->post(static_cast<CmObject*>(this), message);
}

// ----- modal loops ------------------------------------------------------------------

void UController::disableMenusForModal(bool disable)
{
    if (auto* menus = dynamic_cast<IModalMenus*>(menuBar))
        menus->setModalDisabled(disable);
}

// The front panel is touched only when panel is true; the front window of the top plane always is.
void UController::setFrontHighlights(bool state, bool panel)
{
    if (!desktop)
        return;
    if (UView* front = desktop->getFrontWindowOfTopPlane())
        front->setHilite(state);
    if (UView* front = panel ? desktop->getFrontPanel() : nullptr)
        front->setHilite(state);
}

void UController::reactivateFrontWindow()
{
    UView* front = desktop ? desktop->getFrontWindowOfTopPlane() : nullptr;
    // Popup and full-screen windows are left as they are and not activated from here.
    if (front && !front->isKindOf("UPopupWindow") && !front->isKindOf("UFullScreenWindow"))
        activateWindow(front);
}

bool UController::runModal(UWindow* window)
{
    PlatformModalLoop loop;
    return runModal(window, loop);
}

// Runs the dialog and returns only when its loop has ended, with the loop's own result. Loops
// nest: each call keeps the outer modal state in locals and puts it back at the end.
bool UController::runModal(UWindow* window, PlatformModalLoop& loop)
{
    if (!window)
        return false;
    // Keeps the window alive until this method returns. It may be closed inside the loop, yet its
    // pointer is used again afterwards.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    if (mouseTracking)
    {
        // A mouse tracking in progress is ended before the dialog takes over, and the move is
        // routed with the flag already off.
        mouseTracking = false;
        routeMouseMove(lastMousePosition);
    }
    UToolTipCollection::get().hide();
    // The windows behind the dialog show as inactive while it runs.
    setFrontHighlights(false, true);
    setCursor(nullptr, nullptr);
    if (menuBar)
        disableMenusForModal(true);
    // If dialog A opens dialog B, B's call stores true and A here. When B ends, A is the modal
    // window again and the menus stay disabled.
    const bool outerModal = modalLoop;
    UView* outerModalWindow = modalWindow;
    if (desktop)
        desktop->getModalPlane()->addChild(window);
    window->show();
    modalWindow = window;
    routeMouseMove(lastMousePosition);
    modalLoop = true;
    activateWindow(window);
    // The window's controller hears of the start once the window is shown and active, but before
    // the loop runs.
    if (IController* owner = window->getController())
    {
        FMessage begin("Window beginModal");
        begin.setObject("UWindow", window, 0);
        begin.setObject("Window", window, 0);
        owner->handleMessage(&begin);
    }

    // Registered before the loop starts, since endModal finds the loop to stop through this list.
    modalLoops.push_back({window, &loop});
    const bool ended = loop.run(&modalIdleWork);
    // Removes the entry by its loop and not by its window, because the loop object is what
    // identifies this call.
    modalLoops.erase(std::remove_if(modalLoops.begin(), modalLoops.end(),
                                    [&loop](const ModalEntry& entry) { return entry.loop == &loop; }),
                     modalLoops.end());

    UToolTipCollection::get().hide();
    // Taken out only if it still lies in the modal plane; it may have left it while the loop ran.
    if (desktop)
        if (UWindowPlane* plane = desktop->findPlaneOf(window); plane == desktop->getModalPlane())
            plane->removeChild(window);
    modalWindow = outerModalWindow;
    modalLoop = outerModal;
    // Only the outermost dialog gives the menus back.
    if (!modalLoop && menuBar)
        disableMenusForModal(false);
    // An outer dialog still running keeps the windows behind it inactive.
    if (!modalLoop)
    {
        setFrontHighlights(true, true);
        reactivateFrontWindow();
    }
    return ended;
}

// Only tells the loop to end; the cleanup follows in runModal once its run returns. The search
// goes backwards, so the innermost loop of this window is the one that stops.
void UController::endModal(UWindow* window)
{
    for (auto entry = modalLoops.rbegin(); entry != modalLoops.rend(); ++entry)
        if (entry->window == window)
        {
            entry->loop->end();
            break;
        }
    // Focus must not stay on a view in a window that is about to leave the screen.
    if (focusView && focusView->getWindow() == window)
        setFocusView(kNoFocus);
    modalLoop = false;
}

// Makes a window modal without running a loop: it returns at once and the caller's work goes on.
// endModalWindow is its counterpart.
void UController::beginModalWindow(UWindow* window)
{
    if (desktop && window)
        desktop->getModalPlane()->addChild(window);
    modalWindow = window;
    if (mouseTracking)
    {
        mouseTracking = false;
        routeMouseMove(lastMousePosition);
    }
    UToolTipCollection::get().hide();
    setCursor(nullptr, nullptr);
    // Inside a running modal loop the menus are already disabled, and runModal gives them back;
    // endModalWindow makes the same test.
    if (window && menuBar && !modalLoop)
        disableMenusForModal(true);
    routeMouseMove(lastMousePosition);
}

void UController::endModalWindow(UWindow* window)
{
    modalWindow = nullptr;
    UToolTipCollection::get().hide();
    if (menuBar && !modalLoop)
        disableMenusForModal(false);
    setFrontHighlights(true, false);
    reactivateFrontWindow();
    if (desktop && window)
        if (UWindowPlane* plane = desktop->findPlaneOf(window); plane == desktop->getModalPlane())
            plane->removeChild(window);
    routeMouseMove(lastMousePosition);
}

// ----- progress ---------------------------------------------------------------------

UController::ProgressFactory UController::setProgressFactory(ProgressFactory factory)
{
    return std::exchange(progressFactory, factory);
}

// Only one progress can run in the process; a second start returns kWrongState. A missing factory,
// or one that returns no dialog, gives kNotInitialized and leaves no progress running.
int32_t UController::beginProgress(const char* text)
{
    if (progressWindow)
        return kWrongState;
    if (!progressFactory)
        return kNotInitialized;
    progressCancelled = false;
    // The factory receives the address of progressCancelled, so the flag is reset beforehand. The
    // default text stands in for null only; an empty text is passed on as it is.
    UWindow* dialog = progressFactory(text ? text : getTranslatedText(progressDefaultText), &progressCancelled);
    if (!dialog)
        return kNotInitialized;
    // The dialog's show makes it the modal window.
    dialog->show();
    progressWindow = dialog;
    return kResultOk;
}

// Uses a window supplied by the caller as the progress. The object is checked before the state, so
// a bad object gives kInvalidArgument even while a progress is running.
int32_t UController::beginProgressWindow(FUnknown* object)
{
    if (!object)
        return kInvalidArgument;
    void* found = nullptr;
    if (object->queryInterface(FUID(), &found) != kResultOk || !found)
        return kInvalidArgument;
    UWindow* window = cmCast<UWindow>(static_cast<CmObject*>(found));
    if (!window)
        return kInvalidArgument;
    if (progressWindow)
        return kWrongState;
    window->show();
    // Called explicitly here, since this may be an ordinary window whose show doesn't make it
    // modal.
    beginModalWindow(window);
    progressWindow = window;
    return kResultOk;
}

int32_t UController::endProgress()
{
    if (!progressWindow)
        return kWrongState;
    // Cleared before the window is closed, so code run by the closing already sees no progress.
    UWindow* window = std::exchange(progressWindow, nullptr);
    if (window->isKindOf("UProgressDialog"))
    {
        // Its own close takes it out of the modal plane and gives back the
        // reference its creator (this controller) holds.
        window->close();
        progressCancelled = false;
    }
    else
    {
        // Must come before dispose, because it still looks the window up in its plane.
        endModalWindow(window);
        window->dispose();
    }
    return kResultOk;
}

// ----- system services --------------------------------------------------------------

bool UController::getUserName(FTypes::String& result)
{
    std::string name;
    return PlatformUser::getUserName(name) && storeSystemName(name, result);
}

bool UController::getMachineName(FTypes::String& result)
{
    std::string name;
    return PlatformUser::getMachineName(name) && storeSystemName(name, result);
}

// The pointer leads into the stored string and holds only until the next setApplicationTitle; a
// caller that needs it longer must copy it.
const char* UController::getApplicationTitle()
{
    return applicationTitle.c_str();
}

void UController::setApplicationTitle(const char* text)
{
    applicationTitle = text ? text : "";
}

const char* UController::getApplicationText2()
{
    return applicationText2.c_str();
}

void UController::setApplicationText2(const char* text)
{
    applicationText2 = text ? text : "";
}

const char* UController::getCompanyName()
{
    return companyName.c_str();
}

void UController::setCompanyName(const char* text)
{
    companyName = text ? text : "";
}

// Returns a new path that the caller must release, or null for an unknown kind, such as 2, or a
// folder the system doesn't supply.
FNPath* UController::newFolderPath(int32_t kind, bool /*noDefault*/)
{
    std::string native;
    switch (kind)
    {
        case 1:
            return newNativePath(PlatformFolders::getFolder(PlatformFolders::kBundleContents));
        case 3:
            return newNativePath(PlatformFolders::getFolder(PlatformFolders::kTemporary));
        case 4:
            return newNativePath(PlatformFolders::getFolder(PlatformFolders::kPreferences));
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            // Kinds 5 to 9 map to the user folder numbers 0 to 4; kind 7, for instance, asks for
            // folder 2.
            if (!PlatformUser::getFolder(kind - 5, native))
                return nullptr;
            return newNativePath(native);
        default:
            return nullptr;
    }
}
