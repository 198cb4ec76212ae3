#pragma once
// IPlugWindowFactory: a component's window factory, registered with the
// toolkit's window manager through IWindowManager.

#include <cstdint>

#include "base/object/funknown.h"

class IWindow;

class IPlugWindowFactory : public FUnknown
{
public:
    // The factory's id: the name of its windows, stored in layouts.
    virtual const char* getId() = 0;
    // 0 when the window (null allowed) takes part in layouts: it is saved
    // by captures and closed by restores.
    virtual int32_t isManaged(IWindow* window, int32_t argument) = 0;
    // A new window object with a reference for the caller, or null.
    virtual FUnknown* createWindow(int32_t argument) = 0;

protected:
    ~IPlugWindowFactory() = default;
};
