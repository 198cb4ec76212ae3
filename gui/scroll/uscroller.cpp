/*
 * Works out and applies automatic scrolling near the edges of a visible area. check stores the
 * scroll view and one delta per axis, and scroll uses what the last check stored, so a check has
 * to come first. The deltas stay until the next check or reset, so a further scroll adds them
 * again.
 */
#include "gui/scroll/uscroller.h"

#include <algorithm>

#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/scroll/uscrollview.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(
    UScroller, CmObject, []() -> CmObject* { return new UScroller; }, 0)

namespace
{

// The delta in units that brings an overshoot of the visible edge into view.
int32_t deltaFor(UValue* value, int32_t unit, int32_t overshoot)
{
    // The sum is made in pixels and rounded to the nearest unit. Value 10, unit 16 and overshoot
    // 20 give 160 + 20 + 8 = 188, so 11 and a delta of 1; an overshoot of 5 gives 173 and a delta
    // of 0.
    const int32_t current = value->getValue();
    int32_t offset = (unit > 0 ? current * unit : current) + overshoot;
    if (unit > 0)
        offset = (offset + unit / 2) / unit;
    return value->clamp(offset) - current;
}

}  // namespace

void UScroller::reset()
{
    scrollView = nullptr;
    horizontalDelta = 0;
    verticalDelta = 0;
}

bool UScroller::check(UView* view)
{
    reset();
    // The scroll view is the parent or the grandparent of the view.
    while (view)
    {
        UView* parent = view->getParent();
        UView* grandparent = parent ? parent->getParent() : nullptr;
        if (!parent || !grandparent)
            return false;
        if ((scrollView = cmCast<UScrollView>(parent)) || (scrollView = cmCast<UScrollView>(grandparent)))
            break;
        // Going up two levels skips nobody, since parent and grandparent were both tested. view
        // ends one or two levels below the scroll view, and the visible rect and the mouse are
        // both taken from it.
        view = grandparent;
    }
    if (!scrollView)
        return false;
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    FTypes::Point mouse;
    view->getMousePosition(mouse);
    const URect square(mouse.x - margin, mouse.y - margin, mouse.x + margin, mouse.y + margin);
    if (UValue* value = scrollView->getVerticalScrollValue())
    {
        // If the square sticks out on both sides the top wins, as the left does below.
        if (square.top < visible.top)
            verticalDelta = deltaFor(value, scrollView->getVerticalUnit(), square.top - visible.top);
        else if (square.bottom > visible.bottom)
            verticalDelta = deltaFor(value, scrollView->getVerticalUnit(), square.bottom - visible.bottom);
    }
    if (UValue* value = scrollView->getHorizontalScrollValue())
    {
        if (square.left < visible.left)
            horizontalDelta = deltaFor(value, scrollView->getHorizontalUnit(), square.left - visible.left);
        else if (square.right > visible.right)
            horizontalDelta = deltaFor(value, scrollView->getHorizontalUnit(), square.right - visible.right);
    }
    return horizontalDelta != 0 || verticalDelta != 0;
}

void UScroller::scroll()
{
    if (!scrollView)
        return;
    if (UValue* value = scrollView->getHorizontalScrollValue(); value && horizontalDelta)
        value->setValueAndNotify(value->getValue() + horizontalDelta);
    if (UValue* value = scrollView->getVerticalScrollValue(); value && verticalDelta)
        value->setValueAndNotify(value->getValue() + verticalDelta);
    FDependencies::getInstance()->deliverDeferred(nullptr);
}
