#pragma once
// GCrossHairCursorManipHook: drives the cross-hair cursor of the nearest
// viewer enclosing the manipulated view while a manipulator runs: shown at
// the start (phase 1), moved (or shown) on every move, hidden at the end.
// Without an enclosing viewer the view itself is driven, with the points
// as they come.

#include "appframework/tools/gmanipulationhook.h"

class GCrossHairCursorManipHook : public GManipulationHook
{
    CM_DECLARE_CLASS(GCrossHairCursorManipHook, GManipulationHook)
public:
    GCrossHairCursorManipHook() = default;
    GCrossHairCursorManipHook(const GCrossHairCursorManipHook& other) : GManipulationHook(other) {}
    GCrossHairCursorManipHook& operator=(const GCrossHairCursorManipHook&) = delete;

    void onManipulation(GManipulator* manipulator, const FTypes::Point& point) override;
};
