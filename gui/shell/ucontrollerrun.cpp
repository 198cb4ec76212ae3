// The stand-alone run loop of the platform controller; inside a host the
// host's loop runs the toolkit instead.

#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platforminputscript.h"

bool UController::runApplication(IShellApplication* runningApplication)
{
    setApplication(runningApplication);
    const bool started = runningApplication ? runningApplication->start() : false;
    if (IMenuBar* bar = getMenuBarCommands())
        bar->installForWindow(nullptr);
    // Documents the system asked to open before the application ran.
    deliverPendingDocuments();

    // A test build's scripted user who never quits ends the loop after the
    // tracking guard's rounds instead of hanging.
    PlatformInputScript::TrackingGuard guard;
    for (;;)
    {
        bool tripped = false;
        while (processDeferred())
            if (!guard.pass())
            {
                tripped = true;
                break;
            }
        // The quit flag is set. A close-all under way (a loop that a closing
        // window runs) has decided already.
        if (tripped || closingAllWindows)
            break;
        if (application && application->mayQuit())
        {
            closingAllWindows = true;
            quitFlag = desktop ? desktop->closeAllWindows() : true;
            closingAllWindows = false;
            if (quitFlag)
                break;
        }
        else
            quitFlag = false;
    }

    UToolTipCollection::get().hide();
    releaseDeferred();
    if (IMenuBar* bar = getMenuBarCommands())
        bar->removePlatformMenus();
    return started;
}
