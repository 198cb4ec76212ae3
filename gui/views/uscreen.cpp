/*
 * Ties a window to a graphics context for as long as a draw device lives. The constructors save
 * the context's state, if there is one, and enter the screen as the view's draw device;
 * releasePlatformWindow undoes the context part, either early or from the destructor. Contexts
 * begun during an idle pass are kept open by a shared list that holds its own references.
 */
#include "gui/views/uscreen.h"

#include <algorithm>
#include <vector>

#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UScreen, UPhysicalDrawDevice, nullptr, 0)

namespace
{

// The screens begun during an idle pass, each with one reference.
std::vector<UScreen*>& idleScreens()
{
    static std::vector<UScreen*> screens;
    return screens;
}

}  // namespace

UScreen::UScreen(UView* window, PlatformGraphicsContext* context) : window(window)
{
    setStateCache(&cache);
    UViewHooks& hooks = UViewHooks::get();
    if (context)
    {
        context->saveGState();
        setContext(context);
    }
    else if (window && hooks.window)
    {
        platformWindow = hooks.window->getPlatformWindow(window);
        if (platformWindow)
            ownContext = platformWindow->beginDrawing();
        if (ownContext)
        {
            ownContext->saveGState();
            setContext(ownContext);
            if (hooks.platform && hooks.platform->isIdlePassRunning())
            {
                // This reference is the list's own; flushIdleScreens gives it back.
                addRef();
                idleScreens().push_back(this);
            }
        }
    }
    setOwner(window);
    if (window)
        window->setOwnDrawDevice(this);
}

UScreen::UScreen(UView* view) : window(view)
{
    setStateCache(&cache);
    setOwner(view);
    if (view)
        view->setOwnDrawDevice(this);
}

UScreen::~UScreen()
{
    std::vector<UScreen*>& screens = idleScreens();
    screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
    releasePlatformWindow();
    // Another device may have taken this one's place on the window, so the entry is cleared only
    // while it still names this screen.
    if (window && window->getOwnDrawDevice() == this)
        window->forgetOwnDrawDevice();
    setStateCache(nullptr);
}

void UScreen::releasePlatformWindow()
{
    if (PlatformGraphicsContext* context = getContext())
    {
        // The saved state goes back before endDrawing, while the context can still be used.
        context->synchronize();
        context->restoreGState();
    }
    setContext(nullptr);
    if (ownContext && platformWindow)
        platformWindow->endDrawing(ownContext);
    ownContext = nullptr;
    platformWindow = nullptr;
}

void UScreen::flushIdleScreens()
{
    std::vector<UScreen*> screens;
    // The list is emptied first because a release may run the destructor, which erases from the
    // same list.
    screens.swap(idleScreens());
    for (UScreen* screen : screens)
        screen->release();
}

int32_t UScreen::getIdleScreenCount()
{
    return int32_t(idleScreens().size());
}
