#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The console face offered to components. Its one operation is the deferred
// write: the text is copied and written later on the main thread, so it may
// be called from any thread.
class IConsole : public FUnknown
{
public:
    // Result 0.
    virtual int32_t write(const char* text) = 0;

    // D2AA03D2-38EA4B55-92271884-71F765D7
    static const FUID iid;

protected:
    ~IConsole() = default;
};
