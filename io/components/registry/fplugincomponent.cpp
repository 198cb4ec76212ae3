/*
 * Describes a plug-in class and makes its instances through the factory of the module it points
 * to. Vendor texts and paths come from the description's own values when set, else from the
 * module. Both ways of creating an object start with newInnerObject; createInstance then always
 * puts a delegating object around the result and offers it to the registry's wrappers, while
 * createFromFactory can hand out the bare object. The module pointer is borrowed, so the module
 * must outlive the description.
 */
#include "io/components/registry/fplugincomponent.h"

#include "io/components/registry/fcomponentregistry.h"
#include "io/components/modules/fmodule.h"
#include "io/components/registry/fpluginwrapper.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/object/cmref.h"
#include "io/paths/fnpath.h"

FPluginComponent::FPluginComponent(const FPluginComponent& other)
    : FComponentDescription(other), module(other.module), classVendor(other.classVendor)
{
    // The base and member copies leave ownPath null; cloning gives each description a path that
    // its destructor can release.
    if (other.ownPath)
        ownPath = static_cast<FNPath*>(other.ownPath->clone());
}

FPluginComponent::~FPluginComponent()
{
    if (ownPath)
        ownPath->release();
}

bool FPluginComponent::isClass(const char* className) const
{
    return CmObject::isSameName("FPluginComponent", className);
}

bool FPluginComponent::isKindOf(const char* className) const
{
    return CmObject::isSameName("FPluginComponent", className) || FComponentDescription::isKindOf(className);
}

void FPluginComponent::setOwnPath(FNPath* path)
{
    if (ownPath)
        ownPath->release();
    ownPath = path;
}

const char* FPluginComponent::getVendor() const
{
    if (!classVendor.isEmpty())
        return classVendor.text();
    // This text lies in the module's factory record, so the pointer is good only as long as that
    // record is.
    return module ? module->getFactoryInfo().vendor : "";
}

const char* FPluginComponent::getVendorUrl() const
{
    // A class with its own vendor gets no URL, since the factory's would belong to a different
    // vendor name.
    if (!classVendor.isEmpty() || !module)
        return "";
    return module->getFactoryInfo().url;
}

const char* FPluginComponent::getVendorEmail() const
{
    if (!classVendor.isEmpty() || !module)
        return "";
    return module->getFactoryInfo().email;
}

const FPath* FPluginComponent::getModulePath() const
{
    if (ownPath)
        return ownPath;
    return module ? module->getPath() : nullptr;
}

const char* FPluginComponent::getModuleName() const
{
    const FPath* path = getModulePath();
    return path ? path->getName() : "";
}

FUnknown* FPluginComponent::newInnerObject()
{
    if (!module)
        return nullptr;
    IModuleClassFactory* factory = module->getFactory(true);
    if (!factory)
        return nullptr;
    void* object = nullptr;
    if (factory->createInstance(classId.getBytes(), FUnknown::iid.getBytes(), &object) != kResultOk)
        return nullptr;
    return static_cast<FUnknown*>(object);
}

CmObject* FPluginComponent::createInstance(FUnknown*)
{
    FUnknown* inner = newInnerObject();
    if (!inner)
        return nullptr;
    // The inner reference passes to the delegating object; nothing below releases it.
    auto delegating = CmRef<CmDelegatingUnknown>::adopt(new CmDelegatingUnknown(inner, module));

    bool applied = false;
    CmLinkedList* wrappers = FComponentRegistry::getWrapperList();
    const int32_t count = wrappers ? wrappers->getCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* wrapper = static_cast<FPluginWrapper*>(wrappers->at(i));
        // The test uses the bare inner object, while wrap gets the delegating one. Wrappers are
        // tried in list order and the first to return an object ends the search.
        if (!wrapper->appliesTo(getCategory(), inner))
            continue;
        applied = true;
        // The wrapper only borrows the delegating object (see
        // FPluginWrapper::WrapFunction): what it keeps holds a reference of
        // its own, and ours goes when this function returns.
        if (CmObject* wrapped = wrapper->wrap(delegating.get(), this))
        {
            available = true;
            return wrapped;
        }
    }
    // Wrappers applied but none made an object: the delegating object goes.
    if (applied)
        return nullptr;
    // Reached only when no wrapper applied; detach hands our reference to the caller.
    available = true;
    return delegating.detach();
}

FUnknown* FPluginComponent::createFromFactory(bool wrap)
{
    FUnknown* inner = newInnerObject();
    // Without wrap the caller gets an object that does not hold the module, so the module must be
    // kept loaded by other means.
    if (!inner || !wrap)
        return inner;
    return new CmDelegatingUnknown(inner, module);
}
