#pragma once
// UDrawDeviceOwner: what a physical draw device needs of the view it draws
// for. The view tree implements it; bitmap devices have no owner.

#include "base/geometry/ftypespoint.h"

class CmObject;

class UDrawDeviceOwner
{
public:
    // Adds the view's local origin in window coordinates to point.
    virtual void localToWindow(FTypes::Point& point) = 0;
    // The view's own draw-device member (no reference), or null.
    virtual CmObject* getOwnDrawDevice() = 0;
    // Sets the member to null without releasing what it held: the device
    // that calls it is being destroyed.
    virtual void forgetOwnDrawDevice() = 0;

protected:
    ~UDrawDeviceOwner() = default;
};
