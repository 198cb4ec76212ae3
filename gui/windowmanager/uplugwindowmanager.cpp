/*
 * Gives components access to the window manager through the host classes. Registering wraps the
 * component's factory in a UPlugWindowFactory, which enters the manager's list from its own
 * constructor. Unregistering looks the wrapper up by the factory's id and not by its pointer, so
 * it can go through another UPlugWindowManager than the registration did.
 */
#include "gui/windowmanager/uplugwindowmanager.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/windowmanager/iplugwindowfactory.h"
#include "gui/windowmanager/uplugwindowfactory.h"
#include "gui/windowmanager/uwindowmanager.h"

CM_DEFINE_CLASS(UPlugWindowManager, CmObject)

constinit const FUID IWindowManager::iid(0x23F569F3, 0x6EBE44D6, 0x9C0364CE, 0x6908C3E8);
constinit const FUID IWindowManager::secondIid(0x89E3FCD3, 0x31A04BC2, 0x918E8982, 0xB9EF41E4);

namespace
{

FUnknown* makePlugWindowManager()
{
    return static_cast<IWindowManager*>(new UPlugWindowManager);
}

FHostClassRegistrar plugWindowManagerRegistrar(&UPlugWindowManager::registerHostClass);

}  // namespace

void UPlugWindowManager::registerHostClass()
{
    FHostClasses::addClass(IWindowManager::iid, &makePlugWindowManager);
}

int32_t UPlugWindowManager::queryInterface(const FUID& iid, void** object)
{
    if (object != nullptr && iid == IWindowManager::iid)
    {
        addRef();
        *object = static_cast<IWindowManager*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t UPlugWindowManager::registerWindowFactory(IPlugWindowFactory* factory)
{
    // Made with one reference and registered (a second one, the list's):
    // unregistering drops both.
    UPlugWindowFactory* wrapper = new UPlugWindowFactory;
    // The wrapper is already in the manager's list here, and its id is null until this call.
    wrapper->setPlugFactory(factory);
    return kResultOk;
}

int32_t UPlugWindowManager::unregisterWindowFactory(IPlugWindowFactory* factory)
{
    const char* id = factory ? factory->getId() : nullptr;
    UWindowManager* manager = UWindowManager::instance();
    // Only a wrapper made here holds the extra reference released below.
    UWindowFactory* registered = cmCast<UPlugWindowFactory>(manager->findFactory(id ? id : ""));
    if (!registered)
        return kResultFalse;
    // Removing drops the list's reference and the release below drops the one from creation, so
    // this third one keeps the wrapper alive until the function returns. If the removal fails, the
    // creation reference stays.
    CmRef<UWindowFactory> hold = CmRef<UWindowFactory>::retain(registered);
    if (!manager->removeFactory(registered))
        return kResultFalse;
    registered->release();
    return kResultOk;
}
