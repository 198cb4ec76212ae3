#pragma once
// UDrawDeviceOwner: what a physical draw device needs of the view it draws
// for. The view tree implements it; bitmap devices have no owner.

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"

class CmObject;

class UDrawDeviceOwner
{
public:
    // Adds the view's local origin in window coordinates to point.
    virtual void addWindowOrigin(FTypes::Point& point) = 0;
    // The view's own draw-device member (no reference), or null.
    virtual CmObject* getOwnDrawDevice() = 0;
    // Sets the member to null without releasing what it held: the device
    // that calls it is being destroyed.
    virtual void forgetOwnDrawDevice() = 0;
    // Moves the pixels of rect (window coordinates) in the owner's window by
    // delta and has what is uncovered redrawn; a window without platform
    // pixels redraws the whole rectangle. Base: nothing.
    virtual void scrollWindowRect(const FTypes::Rect& rect, const FTypes::Point& delta)
    {
        (void)rect;
        (void)delta;
    }

protected:
    ~UDrawDeviceOwner() = default;
};
