#pragma once

#include <cstdint>

#include "base/object/funknown.h"

class IDependent;

// Change notification for objects known only as FUnknown, offered to
// components as a host class. An object without an identity (see
// FPlugDependencies::keyOf) is answered with kResultFalse.
class IUpdateHandler : public FUnknown
{
public:
    // Registers the dependent for the object.
    virtual int32_t addDependent(FUnknown* object, IDependent* dependent) = 0;
    // Removes one registration of the dependent for the object.
    virtual int32_t removeDependent(FUnknown* object, IDependent* dependent) = 0;
    // Tells the object's dependents now.
    virtual int32_t signalChange(FUnknown* object, int32_t message) = 0;
    // Queues the change for later delivery.
    virtual int32_t deferChange(FUnknown* object, int32_t message) = 0;

    // F5246D56-86544D60-B026AFB5-7B697B37
    static const FUID iid;

protected:
    ~IUpdateHandler() = default;
};
