#pragma once
// IWindowManager: the toolkit's window manager as components see it; they
// register window factories so that layouts can make their windows again.
// Offered through the host classes under its identifier.

#include <cstdint>

#include "base/object/funknown.h"

class IPlugWindowFactory;

class IWindowManager : public FUnknown
{
public:
    // 0. The factory must not be null.
    virtual int32_t registerWindowFactory(IPlugWindowFactory* factory) = 0;
    // 0 when the registered factory of the same id went; 1 when none has it.
    virtual int32_t unregisterWindowFactory(IPlugWindowFactory* factory) = 0;

    static const FUID iid;
    // Defined beside the identifier of the interface; nothing asks for it.
    static const FUID secondIid;

protected:
    ~IWindowManager() = default;
};
