#pragma once
// UDragAutoScroll: the drag pack's auto-scroller on the scroll layer's
// UScroller (the scroll view around the view under the mouse, scrolled when
// the mouse comes within the margin of its visible edge). Registered with
// the drag pack at load; this floor sees both the drag pack and the scroll
// views.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/dataexchange/idragscroller.h"
#include "gui/scroll/uscroller.h"

class UDragAutoScroll : public IDragScroller
{
public:
    explicit UDragAutoScroll(int32_t margin) : scroller(CmRef<UScroller>::adopt(new UScroller(margin))) {}

    bool check(UView* view) override { return scroller->check(view); }
    void scroll() override { scroller->scroll(); }
    void reset() override { scroller->reset(); }

    static IDragScroller* create(int32_t margin) { return new UDragAutoScroll(margin); }

private:
    CmRef<UScroller> scroller;
};
