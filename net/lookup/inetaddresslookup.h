#pragma once

#include <cstdint>

#include "base/object/funknown.h"
#include "base/object/fuid.h"

// Tells a component this machine's host name and IPv4 addresses.
class INetAddressLookup : public FUnknown
{
public:
    // Also the class id under which the host classes offer the lookup.
    static const FUID iid;

    // Writes at most capacity - 1 address texts ("a.b.c.d") into `addresses`,
    // then a null entry, and the host name into *hostName. The texts belong
    // to the lookup object and stay valid until its next lookup or its end.
    // 0 on success; 1 when the lookup is disabled (nothing written) or the
    // host name cannot be read or resolved (addresses[0] and *hostName
    // null); 2 for a null array or name pointer or a capacity below 1
    // (nothing written).
    virtual int32_t lookupLocalHost(char** addresses, int32_t capacity, char** hostName) = 0;
};
