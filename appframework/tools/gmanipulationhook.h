#pragma once
// GManipulationHook: a small object attached to a manipulator that is told
// about every phase of the gesture (the phase is the manipulator's). The
// base does nothing.

#include "base/object/cmobject.h"
#include "base/geometry/ftypespoint.h"

class GManipulator;

class GManipulationHook : public CmObject
{
    CM_DECLARE_CLASS(GManipulationHook, CmObject)
public:
    GManipulationHook() = default;
    GManipulationHook(const GManipulationHook& other) : CmObject(other) {}
    GManipulationHook& operator=(const GManipulationHook&) = delete;

    // point: the mouse in the manipulator's view coordinates.
    virtual void onManipulation(GManipulator* manipulator, const FTypes::Point& point);
};
