/*
 * Adapts a component's window factory to the interface the window manager works with. Calls go on
 * to the held component factory and the answers are translated: 0 becomes true, and a created
 * object becomes a UWindow or null. While no component factory is set, the id is null, no window
 * is managed and none is made.
 */
#include "gui/windowmanager/uplugwindowfactory.h"

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "gui/windowmanager/iplugwindowfactory.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UPlugWindowFactory, UWindowFactory, nullptr, 0)

UPlugWindowFactory::UPlugWindowFactory(const UPlugWindowFactory& other) : UWindowFactory(other)
{
    // The base copy constructor has already registered this copy; plugFactory is still null here,
    // so there is nothing to release.
    setPlugFactory(other.plugFactory);
}

UPlugWindowFactory::~UPlugWindowFactory()
{
    if (plugFactory)
        plugFactory->release();
}

void UPlugWindowFactory::setPlugFactory(IPlugWindowFactory* factory)
{
    // Taking the new reference first matters when the same factory is set again: releasing first
    // could destroy it.
    if (factory)
        factory->addRef();
    if (plugFactory)
        plugFactory->release();
    plugFactory = factory;
}

const char* UPlugWindowFactory::getId()
{
    return plugFactory ? plugFactory->getId() : nullptr;
}

bool UPlugWindowFactory::ownsWindow(UWindow* window)
{
    const char* id = getId();
    return window && window->getName().compareCString(id ? id : "") == 0;
}

bool UPlugWindowFactory::isManaged(UWindow* window, int32_t argument)
{
    return plugFactory && plugFactory->isManaged(window ? static_cast<IWindow*>(window) : nullptr, argument) == 0;
}

UWindow* UPlugWindowFactory::createWindow(int32_t argument)
{
    FUnknown* made = plugFactory ? plugFactory->createWindow(argument) : nullptr;
    if (!made)
        return nullptr;
    // The unset identifier answers the object itself, without a reference.
    void* self = nullptr;
    if (made->queryInterface(FUID(), &self) == kResultOk && self)
        if (UWindow* window = cmCast<UWindow>(static_cast<CmObject*>(self)))
            return window;
    // Not a window: the reference handed over is let go.
    made->release();
    return nullptr;
}

bool UPlugWindowFactory::saveWindowState(UWindow* window, FAttributes& state, int32_t argument)
{
    return window && isManaged(window, argument) && window->writeToAttributes(state);
}
