#pragma once
// UScroller: scrolls the scroll view under the mouse while a drag comes
// within a margin of the visible edge of the view it is over. check finds
// the scroll view (the view's parent or grandparent, searched upwards) and
// the deltas in units that would bring a square of half-size margin around
// the mouse into view; scroll applies them.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class UScrollView;
class UView;

class UScroller : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UScroller, CmObject)
public:
    explicit UScroller(int32_t margin = 20) : margin(margin) {}
    // The margin and the state of the last check; the scroll view is
    // borrowed by both.
    UScroller(const UScroller& other) = default;
    CmObject* clone() const override { return new UScroller(*this); }

    void reset();
    // True when a scroll is due for the mouse over view.
    bool check(UView* view);
    // Adds the deltas to the values and delivers the changes at once.
    void scroll();
    // The drag left the view.
    void end() {}

    UScrollView* getScrollView() const { return scrollView; }
    int32_t getHorizontalDelta() const { return horizontalDelta; }
    int32_t getVerticalDelta() const { return verticalDelta; }

private:
    UScrollView* scrollView = nullptr;
    int32_t margin;
    int32_t horizontalDelta = 0;
    int32_t verticalDelta = 0;
};
