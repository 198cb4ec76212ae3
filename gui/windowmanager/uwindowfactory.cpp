/*
 * Holds what window factories share: registration from both constructors, and default ways to
 * restore and save a window. restoreWindow builds on the virtual createWindow, so a factory that
 * overrides only that can restore as well.
 */
#include "gui/windowmanager/uwindowfactory.h"

#include "base/attributes/fattributes.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_ABSTRACT_CLASS(UWindowFactory, CmObject)

UWindowFactory::UWindowFactory()
{
    // The object is still under construction, so addFactory must not call its pure virtual
    // methods, such as getId.
    UWindowManager::instance()->addFactory(this);
}

UWindowFactory::UWindowFactory(const UWindowFactory& other) : CmObject(other)
{
    UWindowManager::instance()->addFactory(this);
}

UWindow* UWindowFactory::createWindow(int32_t argument)
{
    (void)argument;
    return nullptr;
}

UWindow* UWindowFactory::restoreWindow(FAttributes& state, int32_t argument)
{
    UWindow* window = createWindow(argument);
    if (!window)
        return nullptr;
    const bool wasDeferred = window->isDrawingDeferred();
    window->setDeferDrawing(true);
    window->readFromAttributes(state);
    window->setPositioned();
    window->setDeferDrawing(wasDeferred);
    // A window that was already deferred stays so and is not redrawn here.
    if (!wasDeferred)
        window->redraw(true);
    window->show();
    return window;
}

bool UWindowFactory::saveWindowState(UWindow* window, FAttributes& state, int32_t argument)
{
    (void)argument;
    return window && window->writeToAttributes(state);
}
