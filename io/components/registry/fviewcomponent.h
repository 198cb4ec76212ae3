#pragma once
// FViewComponent: a factory of views of one kind for objects of one class
// (and its subclasses).

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class FViewComponent : public CmObject
{
    CM_DECLARE_CLASS(FViewComponent, CmObject)
public:
    // (object, argument) -> a result code; 0 when no view was made.
    using CreateFunction = int32_t (*)(CmObject* object, CmObject* argument);

    FViewComponent() = default;
    FViewComponent(const char* label, const char* objectClassName, const char* viewKind, CreateFunction create);
    FViewComponent(const FViewComponent& other);
    FViewComponent& operator=(const FViewComponent&) = delete;

    const char* getLabel() const { return label.text() ? label.text() : ""; }
    const FTypes::String& getObjectClassName() const { return objectClassName; }
    const FTypes::String& getViewKind() const { return viewKind; }
    int32_t create(CmObject* object, CmObject* argument) const
    {
        return createFunction ? createFunction(object, argument) : 0;
    }

private:
    FTypes::String label;
    FTypes::String objectClassName;
    FTypes::String viewKind;
    CreateFunction createFunction = nullptr;
};
