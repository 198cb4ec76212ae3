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

    // The number of entries a caller's address array holds: at most
    // kAddressTableSize - 1 addresses are written, then a null entry.
    static constexpr int32_t kAddressTableSize = 32;

    // Writes the address texts ("a.b.c.d", in resolver order) into
    // `addresses`, a null entry after the last, and the host name into
    // *hostName. The array holds kAddressTableSize entries; the texts belong
    // to the lookup object and stay valid until its next lookup or its end.
    // 0 on success (also with no address: addresses[0] null); 1 when the
    // lookup is disabled or an argument is null (nothing written), or when
    // the host name cannot be read or resolved (addresses[0] and *hostName
    // null).
    virtual int32_t lookupLocalHost(char* addresses[], char** hostName) = 0;
};
