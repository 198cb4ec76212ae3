/*
 * Loads a module's executable bundle from its path, calls the entry and exit functions it exports,
 * and counts its users. The bundle handle marks the loaded state: load creates one only when none
 * is held, and unload does nothing without it. A use count of 0 unloads nothing by itself, while
 * unloading a held bundle resets the count to 0 whatever it was.
 */
#include "base/components/modules/fmodulebase.h"

#include "base/components/modules/imoduleclassfactory.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(FModuleBase, CmObject)

FModuleBase::FModuleBase(const FPath* source)
{
    if (source)
        path = static_cast<FPath*>(source->clone());
}

FModuleBase::FModuleBase(const FModuleBase& other) : CmObject(other)
{
    // Only the path is carried over, as a clone of its own; a shared bundle handle would be
    // released by both modules.
    if (other.path)
        path = static_cast<FPath*>(other.path->clone());
}

FModuleBase::~FModuleBase()
{
    if (path)
        path->release();
}

bool FModuleBase::isEqual(const CmObject& other) const
{
    if (other.isKindOf("FModuleBase"))
    {
        const FPath* otherPath = static_cast<const FModuleBase&>(other).path;
        if (path && otherPath)
            return path->isEqual(*otherPath);
    }
    return CmObject::isEqual(other);
}

int32_t FModuleBase::lock()
{
    return ++useCount;
}

int32_t FModuleBase::unlock()
{
    --useCount;
    return useCount > 0 ? useCount : 0;
}

void FModuleBase::getName(FTypes::String& out) const
{
    out.assignCString(nullptr);
    if (path)
        path->getNameWithoutExtension(out, false);
}

void* FModuleBase::getFunction(const char* name) const
{
    return platformbundle::getFunctionPointer(bundle, name);
}

bool FModuleBase::load()
{
    if (!path || !path->isKindOf("FNPath"))
    {
        unload();
        return false;
    }
    if (!bundle)
    {
        char native[FNPath::kNativeSize];
        static_cast<FNPath*>(path)->toNative(native);
        PlatformBundleRef created = platformbundle::create(native);
        if (created && platformbundle::loadExecutable(created))
        {
            auto entry =
                reinterpret_cast<ModuleBundleEntry>(platformbundle::getFunctionPointer(created, "bundleEntry"));
            // The handle becomes the module's only once the entry function is found. A bundle
            // without one is undone through the local handle, so neither onUnloading nor the exit
            // function runs for it.
            if (entry)
            {
                bundle = created;
                resourceMap = platformbundle::openResourceMap(created);
                entry(created);
            }
            else
            {
                platformbundle::unloadExecutable(created);
                platformbundle::release(created);
            }
        }
        else if (created)
        {
            platformbundle::release(created);
        }
    }
    if (!bundle)
    {
        unload();
        return false;
    }
    // This is asked on each load, also when the bundle was loaded before, so an override must bear
    // repeated calls. A refusal unloads the bundle.
    if (onLoaded())
        return true;
    unload();
    return false;
}

void FModuleBase::unload()
{
    if (!bundle)
        return;
    // The hook and the exit function may run code of the module, so both come before the
    // executable is unloaded; the resource map is closed while the bundle handle is still valid.
    onUnloading();
    if (auto exitFunction = reinterpret_cast<ModuleBundleExit>(getFunction("bundleExit")))
        exitFunction();
    if (resourceMap != 0)
        platformbundle::closeResourceMap(bundle, resourceMap);
    resourceMap = 0;
    platformbundle::unloadExecutable(bundle);
    platformbundle::release(bundle);
    bundle = nullptr;
    useCount = 0;
}

bool FModuleBase::onLoaded()
{
    return true;
}

void FModuleBase::onUnloading() {}
