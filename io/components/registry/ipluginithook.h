#pragma once
// IPluginInitHook: told about every plug-in class the component registry
// registers from a module, live or from the module cache. The group is the
// module's cache group (may be null when the defaults store gives none); a
// hook may keep keys of its own there.

#include <cstdint>

class FDefaults;
class FModuleBase;
struct ModuleClassInfo2;

class IPluginInitHook
{
public:
    virtual void classRegisteredFromCache(FModuleBase* module, const ModuleClassInfo2* info, int32_t index,
                                          FDefaults* group) = 0;
    virtual void classRegistered(FModuleBase* module, const ModuleClassInfo2* info, int32_t index,
                                 FDefaults* group) = 0;

protected:
    ~IPluginInitHook() = default;
};
