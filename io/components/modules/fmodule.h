#pragma once
// FModule: a module bundle with the class factory its "GetPluginFactory"
// entry returns. The factory information is kept with the module, read from
// the live factory or from the module cache, so the component registry can
// answer vendor texts of a module that is not loaded.

#include "io/components/modules/fmodulebase.h"
#include "io/components/modules/imoduleclassfactory.h"

class FModule : public FModuleBase
{
    CM_DECLARE_CLASS(FModule, FModuleBase)
public:
    FModule();
    explicit FModule(const FPath* path);
    // The path only: unloaded, no factory, zeroed factory information.
    FModule(const FModule& other);
    // Unloads (exit entry, executable) before the path goes.
    ~FModule() override;

    // Obtains the factory: false without a bundle, without
    // "GetPluginFactory" or when it gives null.
    bool onLoaded() override;
    // Releases the factory.
    void onUnloading() override;

    // The factory (no reference added); with load and none yet, the module
    // is loaded first.
    IModuleClassFactory* getFactory(bool load);
    void setFactoryInfo(const ModuleFactoryInfo& info);
    const ModuleFactoryInfo& getFactoryInfo() const { return factoryInfo; }

private:
    ModuleFactoryInfo factoryInfo{};
    IModuleClassFactory* factory = nullptr;
};
