#pragma once
// IDragScroller: how a drag scrolls the scroll view around the view it is
// over while the mouse stays near that view's visible edge. The scroll layer
// supplies the implementation (UDragPack::setScrollerFactory); a pack owns
// the scroller it makes.

#include <cstdint>

class UView;

class IDragScroller
{
public:
    virtual ~IDragScroller() = default;
    // True when the mouse over view is close enough to the visible edge of
    // its scroll view for a scroll.
    virtual bool check(UView* view) = 0;
    // Applies the scroll check found.
    virtual void scroll() = 0;
    // Forgets the scroll view and the pending steps.
    virtual void reset() = 0;
};
