#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// Offered by the host context to components: creates a host class by its
// 16-byte class id.
class IHostClasses : public FUnknown
{
public:
    // Stores the host class's object and answers kResultOk, or stores null
    // and answers kResultFalse when no host class has the id. A null id or
    // out pointer answers kInvalidArgument (null stored where possible).
    virtual int32_t createInstance(const uint8_t* classId, FUnknown** object) = 0;

    // EEC89683-80DB-4336-9177-273E138A763B
    static const FUID iid;

protected:
    ~IHostClasses() = default;
};
