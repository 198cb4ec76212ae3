#pragma once
// UIWizardVariable: one loop variable of a running "for" element: the name
// (the loop's "variable" text, not owned) and the current value.

#include "base/object/cmobject.h"
#include "base/values/cmvariant.h"

class FString;

class UIWizardVariable : public CmObject
{
    CM_DECLARE_CLASS(UIWizardVariable, CmObject)
public:
    explicit UIWizardVariable(const FString* name = nullptr) : name(name) {}
    // Shares the name, copies the value.
    UIWizardVariable(const UIWizardVariable& other) : CmObject(other), name(other.name), value(other.value) {}
    UIWizardVariable& operator=(const UIWizardVariable&) = delete;

    const FString* getName() const { return name; }
    CmVariant& getValue() { return value; }
    const CmVariant& getValue() const { return value; }

private:
    const FString* name;
    CmVariant value;
};
