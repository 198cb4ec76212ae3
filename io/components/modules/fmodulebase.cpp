/*
 * Drives a bundle from path to running code and back. load() turns the native path into a platform
 * bundle, runs its entry function and lets the virtual onLoaded accept or refuse it; unload()
 * undoes those steps in reverse order. The bundle pointer is the loaded state that both of them
 * test, while the use count is only counted here and cleared by unload().
 */
#include "io/components/modules/fmodulebase.h"

#include "base/object/cmcast.h"
#include "io/components/modules/imoduleclassfactory.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(FModuleBase, CmObject)

FModuleBase::FModuleBase(const FPath* source)
{
    if (source)
        path = static_cast<FPath*>(source->clone());
}

FModuleBase::FModuleBase(const FModuleBase& other) : CmObject(other)
{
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
    if (const FModuleBase* otherModule = cmCast<FModuleBase>(&other))
    {
        const FPath* otherPath = otherModule->path;
        // Paths decide only when both modules have one; a module without a path falls through to
        // the base comparison.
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
    auto* nativePath = cmCast<FNPath>(path);
    if (!nativePath)
    {
        unload();
        return false;
    }
    // A bundle that is already loaded skips this block, so its entry function is not called twice,
    // yet onLoaded below runs again.
    if (!bundle)
    {
        char native[FNPath::kNativeSize];
        nativePath->toNative(native);
        PlatformBundleRef created = platformbundle::create(native);
        if (created && platformbundle::loadExecutable(created))
        {
            auto entry =
                reinterpret_cast<ModuleBundleEntry>(platformbundle::getFunctionPointer(created, "bundleEntry"));
            if (entry)
            {
                // Set only once the entry is found; on the other branches the local reference is
                // released and bundle stays null.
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
    if (onLoaded())
        return true;
    unload();
    return false;
}

void FModuleBase::unload()
{
    if (!bundle)
        return;
    // Comes first, while the bundle's code is still in memory: a derived class may hold objects
    // whose code lives there.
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
