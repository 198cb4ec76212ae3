// The platform controller's high-level events of a stand-alone application:
// preferences, open application, open and print documents, quit and display
// configuration; and the documents they hand over.

#include <string>
#include <utility>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ucolorspace.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformappleevent.h"
#include "platform/menus/platformmenus.h"

namespace
{

// Both hooks are process-wide and stay null until their setters run, so every use tests for null
// first.
UController::FileDialogQuery fileDialogQuery = nullptr;
UController::CommandExecutor commandExecutor = nullptr;

using Member = int32_t (UController::*)(const PlatformAppleEvent&);

// Turns a member function into the plain function pointer that the platform's handler table needs.
// The context must be the UController pointer given at installation, because the cast from void*
// is unchecked.
template<Member member>
int32_t dispatch(const PlatformAppleEvent& event, void* context)
{
    return (static_cast<UController*>(context)->*member)(event);
}

struct HandlerEntry
{
    uint32_t eventId;
    PlatformAppleEvents::Handler handler;
};

// In installation order; the first failure stops the installation.
const HandlerEntry kHandlers[] = {
    {PlatformAppleEvent::kShowPreferences, &dispatch<&UController::onPreferencesEvent>},
    {PlatformAppleEvent::kOpenApplication, &dispatch<&UController::onOpenApplicationEvent>},
    {PlatformAppleEvent::kOpenDocuments, &dispatch<&UController::onOpenDocumentsEvent>},
    {PlatformAppleEvent::kPrintDocuments, &dispatch<&UController::onOpenDocumentsEvent>},
    {PlatformAppleEvent::kQuitApplication, &dispatch<&UController::onQuitEvent>},
    {PlatformAppleEvent::kDisplayConfiguration, &dispatch<&UController::onDisplayConfigurationEvent>},
};

// Without a query installed, no file dialog counts as running, and documents are delivered at
// once.
bool fileDialogRunning()
{
    return fileDialogQuery && fileDialogQuery();
}

}  // namespace

// Returns the previous query, so a caller can put it back later; null switches the check off.
UController::FileDialogQuery UController::setFileDialogQuery(FileDialogQuery query)
{
    return std::exchange(fileDialogQuery, query);
}

UController::CommandExecutor UController::setCommandExecutor(CommandExecutor executor)
{
    return std::exchange(commandExecutor, executor);
}

// Installs the table entry by entry and returns the first platform error, after taking back what
// was installed before it.
int32_t UController::installAppleEventHandlers()
{
    for (const HandlerEntry& entry : kHandlers)
    {
        const int32_t error =
            PlatformAppleEvents::installHandler(PlatformAppleEvent::kCoreClass, entry.eventId, entry.handler, this);
        if (error != PlatformAppleEvent::kNoError)
        {
            // If the very first entry fails, the flag below is still false and this call does
            // nothing. A failure at the third entry finds it set and removes the first two.
            removeAppleEventHandlers();
            return error;
        }
        appleEventsInstalled = true;
        // The menu command is enabled only once its handler is in place, so it can't be chosen
        // with nothing to receive it.
        if (entry.eventId == PlatformAppleEvent::kShowPreferences)
            platform::PlatformMenus::setCommandEnabled(PlatformAppleEvent::kShowPreferences, true);
    }
    return PlatformAppleEvent::kNoError;
}

void UController::removeAppleEventHandlers()
{
    if (!appleEventsInstalled)
        return;
    // Cleared before the removal, so a second call returns early.
    appleEventsInstalled = false;
    for (const HandlerEntry& entry : kHandlers)
        PlatformAppleEvents::removeHandler(PlatformAppleEvent::kCoreClass, entry.eventId, entry.handler);
}

int32_t UController::onPreferencesEvent(const PlatformAppleEvent&)
{
    // The headless menu bar keeps no highlighted title to take back.
    if (commandExecutor)
        commandExecutor("File", "Preferences");
    return PlatformAppleEvent::kNoError;
}

int32_t UController::onOpenApplicationEvent(const PlatformAppleEvent&)
{
    return PlatformAppleEvent::kNoError;
}

// Serves open and print events alike: both only hand documents over. The paths are gathered in
// pendingDocuments, where those of several events add up until a delivery succeeds.
int32_t UController::onOpenDocumentsEvent(const PlatformAppleEvent& event)
{
    const int32_t count = event.countItems();
    if (count < 0 || event.missedRequired)
        return PlatformAppleEvent::kEventNotHandled;
    // Event items count from 1. An item that can't be read ends the loop but keeps the paths
    // already gathered, while a path that can't be converted is skipped alone.
    for (int32_t index = 1; index <= count; index++)
    {
        std::string native;
        if (!event.getFileItem(index, native))
            break;
        CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath);
        if (!path->fromNative(native.c_str()))
            continue;
        if (!pendingDocuments)
        {
            pendingDocuments = new CmLinkedList;
            pendingDocuments->setOwnership(CmContainer::kOwned);
        }
        // The list owns its elements, so the reference moves from path to the list; without detach
        // it would be released twice.
        pendingDocuments->append(path.detach());
    }
    deliverPendingDocuments();
    return PlatformAppleEvent::kNoError;
}

// Returns false and leaves the list untouched when there is nothing to deliver, no application yet
// or a file dialog open, so a later call can deliver the same documents.
bool UController::deliverPendingDocuments()
{
    if (!pendingDocuments || !application || fileDialogRunning())
        return false;
    // Taken first: opening a document may run loops that deliver again.
    CmLinkedList* documents = std::exchange(pendingDocuments, nullptr);
    application->openDocuments(*documents);
    documents->release();
    return true;
}

int32_t UController::onQuitEvent(const PlatformAppleEvent&)
{
    // Without an application object nobody can object, and the quit goes ahead.
    if (application && !application->mayQuit())
        return PlatformAppleEvent::kUserCanceled;
    quit();
    return PlatformAppleEvent::kNoError;
}

int32_t UController::onDisplayConfigurationEvent(const PlatformAppleEvent&)
{
    // The desktop is updated first, so the offscreens and the colour space follow a desktop that
    // already knows the new configuration.
    if (desktop)
        desktop->updateFromPlatform();
    // The offscreens' record of the desktop size is measured again.
    UOffscreen::recordDesktopSize();
    if (colorSpace)
        colorSpace->displayChanged();
    return PlatformAppleEvent::kNoError;
}
