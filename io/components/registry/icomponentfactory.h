#pragma once
// IComponentFactory: the component registry as components see it (offered
// to them as a host class).

#include <cstdint>

#include "base/object/funknown.h"

class IModuleClassFactory;

class IComponentFactory : public FUnknown
{
public:
    // Number of components of the category (the first count scans the
    // registry's folder once).
    virtual int32_t countComponents(const char* category) = 0;
    // Name of the index-th component of the category; null when none.
    virtual const char* getComponentName(const char* category, int32_t index) = 0;
    // A new instance of a module's component, straight from its factory
    // (one reference for the caller); null for built-in components or when
    // none is found.
    virtual FUnknown* createComponent(const char* category, const char* name) = 0;
    // object->release (); its result.
    virtual int32_t releaseComponent(FUnknown* object) = 0;
    // Registers the classes of an already loaded module's factory; the path
    // provider (may be null) is asked for IModuleClassPaths.
    virtual int32_t registerFactory(IModuleClassFactory* factory, FUnknown* pathProvider) = 0;

    // 7EA3DDA1-07904977-97A48588-C1B71185
    static const FUID iid;

protected:
    ~IComponentFactory() = default;
};
