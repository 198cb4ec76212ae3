#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The interface of a service component: a component that keeps running once
// started, until it is stopped.
class IServicePlug : public FUnknown
{
public:
    // Starts the service with its category's context; 0 = started.
    virtual int32_t initialize(FUnknown* context) = 0;
    // Stops the service; 0 = stopped, anything else refuses the stop.
    virtual int32_t terminate() = 0;

    // 22888DDB-156E45AE-8358B348-08190625
    static const FUID iid;

protected:
    ~IServicePlug() = default;
};
