#pragma once
// CmDelegatingUnknown: a component instance (an FUnknown that need not be a
// CmObject) wrapped as a CmObject, so it can sit in containers, attribute
// trees and variants.
//
// Interface queries go to the instance, every identifier included: a query
// never hands out the wrapper itself. The wrapper's own count is CmObject's;
// references obtained through queries belong to the instance.
//
// A wrapper made with a module raises that module's use count for its
// lifetime. Copies and clones hold the same instance (with a reference of
// their own) but no module: they neither raise nor lower its count.
//
// Stored forms: the instance's class identifier (CmUID's form) followed by
// the state the instance writes through IPersistent (FAttributes' form).
// Restoring creates a new instance of that class through the component
// registry, which installs its lookup here (setClassCreator): the registry
// reads modules from files and lives above, in io/components.

#include "base/components/fmoduleuse.h"
#include "base/object/cmobject.h"

class CmDelegatingUnknown : public CmObject
{
    CM_DECLARE_CLASS(CmDelegatingUnknown, CmObject)
public:
    // An empty wrapper (no instance, no module).
    CmDelegatingUnknown() = default;
    // Takes over one reference of inner (no addRef); locks module when given.
    CmDelegatingUnknown(FUnknown* inner, FModuleUse* module);
    // The same instance with a reference added; no module.
    CmDelegatingUnknown(const CmDelegatingUnknown& other);
    CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
    // Releases the instance, then unlocks the module.
    ~CmDelegatingUnknown() override;

    // Forwarded to the instance; without one: null and kNoInterface.
    int32_t queryInterface(const FUID& iid, void** object) override;

    // With another wrapper: equal when both hold the same module (two
    // wrappers without module are equal). Otherwise identity.
    bool isEqual(const CmObject& other) const override;

    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // "GUID" (hexadecimal class identifier) and "ObjData" (an owned
    // FAttributes sub-tree).
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // The instance, without a reference (null when there is none).
    FUnknown* getInner() const { return inner; }
    FModuleUse* getModule() const { return module; }

    // Makes a new instance of a class id (one reference for the caller), or
    // null when no such class is known.
    using ClassCreator = FUnknown* (*)(const FUID& classId);
    // The component registry's lookup, which restoring uses; returns the one
    // replaced. Without one, restoring leaves the wrapper without instance.
    static ClassCreator setClassCreator(ClassCreator creator);

private:
    // Releases the instance and makes a new one of classId through the
    // class creator (null when there is none or it knows no such class).
    void replaceInner(const FUID& classId);

    FUnknown* inner = nullptr;
    FModuleUse* module = nullptr;
};
