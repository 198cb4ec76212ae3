#pragma once
// FPluginComponent: a component class offered by a module bundle through
// its class factory. The module belongs to the registry's module list; a
// class registered with a path of its own (IComponentFactory::
// registerFactory) owns that path.

#include "io/components/registry/fcomponentdescription.h"

class FModule;
class FNPath;

class FPluginComponent : public FComponentDescription
{
public:
    FPluginComponent() = default;
    // The same fields and module; a path of its own is cloned, so each
    // description releases only its own.
    FPluginComponent(const FPluginComponent& other);
    FPluginComponent& operator=(const FPluginComponent&) = delete;
    ~FPluginComponent() override;

    const char* getClassName() const override { return "FPluginComponent"; }
    bool isClass(const char* className) const override;
    bool isKindOf(const char* className) const override;
    CmObject* clone() const override { return new FPluginComponent(*this); }

    // The class vendor, else the factory's vendor.
    const char* getVendor() const override;
    // "" with a class vendor, else the factory's texts.
    const char* getVendorUrl() const override;
    const char* getVendorEmail() const override;
    // The last component of getModulePath.
    const char* getModuleName() const override;
    // The own path when set, else the module's.
    const FPath* getModulePath() const override;
    // A new instance from the module's factory (loading the module when
    // needed), wrapped in a CmDelegatingUnknown that holds the module and
    // passed through the applying wrappers; the context is not used.
    CmObject* createInstance(FUnknown* context) override;
    // The factory's object itself (one reference), or with wrap a new
    // CmDelegatingUnknown around it holding the module; null when there is
    // no module, no factory or the factory fails.
    virtual FUnknown* createFromFactory(bool wrap);

    FModule* getModule() const { return module; }
    void setModule(FModule* value) { module = value; }
    const FNPath* getOwnPath() const { return ownPath; }
    // Takes over path's reference (null clears).
    void setOwnPath(FNPath* path);
    const char* getClassVendor() const { return textOf(classVendor); }
    void setClassVendor(const char* text) { classVendor.assignCString(text); }
    void setCardinality(int32_t value) { cardinality = value; }
    void setCategory(const char* text) { category.assignCString(text); }
    void setClassID(const FUID& id) { classId = id; }

private:
    // The factory's new object for this class (one reference), or null.
    FUnknown* newInnerObject();

    FModule* module = nullptr;
    FNPath* ownPath = nullptr;
    FTypes::String classVendor;
};
