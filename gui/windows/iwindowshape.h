#pragma once
// IWindowShape: the outline of a window. A window applies its shape when it
// gets it and tells it after every size change. The native window keeps a
// rectangular outline here; a shape lays out its parts for the window's
// size.

#include "base/object/funknown.h"

class UWindow;

class IWindowShape : public FUnknown
{
public:
    virtual void apply(UWindow* window) = 0;
    virtual void onResized(UWindow* window) = 0;

    static const FUID iid;
};
