#pragma once
// FModuleBase: one module bundle outside the program, loaded on the
// platform's bundle services, with its entry and exit functions called by
// name ("bundleEntry" after loading, "bundleExit" before unloading).
//
// A module is made unloaded, with its own copy of the path. Its use count
// tells how many living instances lock it; nothing unloads a module when
// the count falls to 0: it stays loaded until unloaded explicitly or
// destroyed.

#include <cstdint>

#include "base/components/fmoduleuse.h"
#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"
#include "platform/modules/platformbundle.h"

class FPath;

class FModuleBase : public CmObject, public FModuleUse
{
    CM_DECLARE_CLASS(FModuleBase, CmObject)
public:
    // An empty module (no path).
    FModuleBase() = default;
    // A copy of path (clone) when given.
    explicit FModuleBase(const FPath* path);
    // A copy has the path only: unloaded, use count 0.
    FModuleBase(const FModuleBase& other);
    FModuleBase& operator=(const FModuleBase&) = delete;
    // Releases the path only; derived modules unload first.
    ~FModuleBase() override;

    // Another module with an equal path; otherwise identity.
    bool isEqual(const CmObject& other) const override;

    // Use count + 1; the new count.
    int32_t lock() override;
    // Use count - 1; the new count, or 0 when it is not positive (the
    // count itself may then be -1).
    int32_t unlock() override;
    // The path's name without its extension; empty without a path.
    virtual void getName(FTypes::String& out) const;
    // Loads the bundle and calls its entry function, then onLoaded; false
    // (and unloaded) when the path is no native path, the bundle cannot be
    // loaded, has no "bundleEntry", or onLoaded refuses.
    virtual bool load();
    // onUnloading, "bundleExit" when present, then the executable is
    // unloaded and the bundle released; the use count becomes 0. Nothing
    // when no bundle is loaded.
    virtual void unload();
    virtual bool onLoaded();
    virtual void onUnloading();

    FPath* getPath() const { return path; }
    bool isLoaded() const { return bundle != nullptr; }
    int32_t getUseCount() const { return useCount; }

protected:
    // The loaded bundle's exported function name, or null.
    void* getFunction(const char* name) const;

    FPath* path = nullptr;
    PlatformBundleRef bundle = nullptr;
    int32_t useCount = 0;
    int16_t resourceMap = 0;
};
