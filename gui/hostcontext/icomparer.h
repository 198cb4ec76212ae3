#pragma once
// IComparer: object identity and ordering for components that hold objects
// only through their interfaces.

#include <cstdint>

#include "base/object/funknown.h"

class IComparer : public FUnknown
{
public:
    // 0 when a and b are the same object, 1 when not.
    virtual int32_t isSameObject(FUnknown* a, FUnknown* b) = 0;
    // 0 and *result = a's ordering against b (0 equal, else its sign); 2 when
    // result is null or either object is not one of the program's objects.
    virtual int32_t compare(FUnknown* a, FUnknown* b, int32_t* result) = 0;

    static const FUID iid;

protected:
    ~IComparer() = default;
};
