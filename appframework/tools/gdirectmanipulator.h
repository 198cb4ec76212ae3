#pragma once
// GDirectManipulator: the view acts on every step of the gesture itself
// (the viewer's onDirectManipulation at the start, on every move and at the
// end); the manipulator only supplies limited, snapped or axis-locked
// points.

#include "appframework/tools/gmanipulator.h"

class GDirectManipulator : public GManipulator
{
    CM_DECLARE_CLASS_COMMON(GDirectManipulator, GManipulator)
public:
    enum DirectFlags : int32_t
    {
        // Scroll the view when the mouse leaves its visible part.
        kAutoScroll = 0x1,
        kUnlimitedY = 0x2,
        kUnlimitedX = 0x4,
        kSnap = 0x8,
        // While command is held the point moves along one axis only.
        kAxisLock = 0x10,
    };

    GDirectManipulator(UView* view, const FTypes::Point& point, int32_t directFlags);
    GDirectManipulator(const GDirectManipulator& other) = default;
    CmObject* clone() const override { return new GDirectManipulator(*this); }

    bool track() override;
    int32_t getDirectFlags() const { return directFlags; }

private:
    int32_t directFlags;
};
