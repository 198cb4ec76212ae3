#pragma once
// IHostList: the host-side list object of the GUI, made through the host
// classes under its identifier (FHostClasses::findClass). The file system
// hands chosen paths to components in one.

#include <cstdint>

#include "base/object/funknown.h"

class IHostList : public FUnknown
{
public:
    // Appends object, taking a reference; 0, or 2 for null.
    virtual int32_t add(FUnknown* object) = 0;

    // 8E8562D8-67F54576-817561CF-C2B134E3: the list's class and interface.
    static const FUID iid;

protected:
    ~IHostList() = default;
};
