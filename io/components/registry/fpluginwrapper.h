#pragma once
// FPluginWrapper: an adapter for newly created plug-in instances, chosen by
// the component's category or, with an empty category, by an interface the
// instance answers.

#include "base/object/cmobject.h"
#include "base/object/fuid.h"
#include "base/text/ftypesstring.h"

class CmDelegatingUnknown;
class FPluginComponent;

class FPluginWrapper : public CmObject
{
public:
    // (delegating object, component or null) -> the adapted object or null.
    //
    // The one reference rule of every wrap function: it borrows the
    // delegating object. Its caller keeps its own reference and releases it
    // after the call, whatever the result (FPluginComponent::createInstance
    // and FComponentRegistry::wrapByInterface both do). A wrapper that
    // returns the object itself, or keeps it in the object it returns,
    // takes a reference of its own for that (addRef, a CmRef member); one
    // that returns null keeps none. The result carries one reference, which
    // goes to the caller.
    using WrapFunction = CmObject* (*)(CmDelegatingUnknown* object, FPluginComponent* component);

    FPluginWrapper(const char* category, const FUID& interfaceId, WrapFunction function);
    FPluginWrapper(const FPluginWrapper& other);
    FPluginWrapper& operator=(const FPluginWrapper&) = delete;

    const char* getClassName() const override { return "FPluginWrapper"; }
    bool isClass(const char* className) const override;
    bool isKindOf(const char* className) const override;
    CmObject* clone() const override { return new FPluginWrapper(*this); }

    // The category equals the component's (default case mode), or the
    // interface id is set and the object answers it (the reference got is
    // released at once).
    bool appliesTo(const char* componentCategory, FUnknown* object) const;
    // The interface id is set and the object answers it.
    bool answersInterface(FUnknown* object) const;
    CmObject* wrap(CmDelegatingUnknown* object, FPluginComponent* component) const;

private:
    FTypes::String category;
    FUID interfaceId;
    WrapFunction function;
};
