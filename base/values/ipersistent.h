#pragma once
// IPersistent: how a component instance saves and restores its state as an
// attribute tree. Every operation answers kResultOk on success.

#include <cstdint>

#include "base/object/funknown.h"

class IAttributes;

class IPersistent : public FUnknown
{
public:
    // Writes the instance's 16-byte class identifier.
    virtual int32_t getClassID(uint8_t* classId) = 0;
    virtual int32_t saveAttributes(IAttributes* attributes) = 0;
    virtual int32_t loadAttributes(IAttributes* attributes) = 0;

    // BA1A4637-3C9F46D0-A65DBA0E-B85DA829
    static const FUID iid;

protected:
    ~IPersistent() = default;
};
