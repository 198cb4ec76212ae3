/*
 * Ties a class factory to the load cycle: load() in the base calls onLoaded to fetch it, and
 * unload() calls onUnloading to release it while the bundle's code is still there.
 */
#include "io/components/modules/fmodule.h"

#include <cstring>

CM_DEFINE_CLASS(FModule, FModuleBase)

FModule::FModule() = default;

FModule::FModule(const FPath* path) : FModuleBase(path) {}

FModule::FModule(const FModule& other) : FModuleBase(other) {}

FModule::~FModule()
{
    // Must run here: from the base destructor the call would no longer reach this class's
    // onUnloading.
    unload();
}

bool FModule::onLoaded()
{
    if (!bundle)
        return false;
    auto getPluginFactory = reinterpret_cast<ModuleGetFactory>(getFunction("GetPluginFactory"));
    if (!getPluginFactory)
        return false;
    IModuleClassFactory* created = getPluginFactory();
    // A repeated load() arrives with a factory already held; that older reference is dropped.
    if (factory)
        factory->release();
    factory = created;
    return factory != nullptr;
}

void FModule::onUnloading()
{
    if (factory)
    {
        factory->release();
        factory = nullptr;
    }
}

IModuleClassFactory* FModule::getFactory(bool loadIfNeeded)
{
    if (!factory && loadIfNeeded)
        load();
    return factory;
}

void FModule::setFactoryInfo(const ModuleFactoryInfo& info)
{
    std::memcpy(&factoryInfo, &info, sizeof factoryInfo);
}
