#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// A dependent known only by its interface: told of changes of the objects it
// was registered for through IUpdateHandler.
class IDependent : public FUnknown
{
public:
    // `changedObject` is the changed object's identity (see
    // FPlugDependencies::keyOf); the message code belongs to the object.
    virtual void update(FUnknown* changedObject, int32_t message) = 0;

    // F52B7AAE-DE72416D-8AF18ACE-9DD7BD5E
    static const FUID iid;

protected:
    ~IDependent() = default;
};
