#pragma once
// GLineManipulator: draws a line from the press point to the release point
// and hands an undoable Edit/"LineManipulation" action with its two ends,
// ordered by x, to the view.

#include "appframework/tools/gmanipulator.h"

class GLineManipulator : public GManipulator
{
    CM_DECLARE_CLASS_COMMON(GLineManipulator, GManipulator)
public:
    GLineManipulator(UView* view, const FTypes::Point& point);
    GLineManipulator(const GLineManipulator& other) = default;
    CmObject* clone() const override { return new GLineManipulator(*this); }

    // False without a view.
    bool track() override;
    // True also for a line of no length (then no action is sent).
    bool perform() override;
    // A subclass answering true keeps the end point's x at the start x.
    virtual bool isVerticalOnly() const { return false; }

    // The end with the smaller x (the press point when both have the same x).
    void getStartPoint(FTypes::Point& out) const;
    void getEndPoint(FTypes::Point& out) const;

private:
    UPoint endPoint;
};
