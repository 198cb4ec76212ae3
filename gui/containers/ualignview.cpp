/*
 * Places the first child by the alignment bits, or in split mode the last of two children beside
 * or below it, and applies that rule again after a child is added or placed or the view is
 * resized.
 */
#include "gui/containers/ualignview.h"

CM_DEFINE_CLASS(UAlignView, UView)

CmObject* UAlignView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UAlignView* copy = new UAlignView(getRect(), alignment);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

void UAlignView::layout()
{
    UView* first = getFirstChild();
    if (!first)
        return;
    const URect& frame = first->getRect();
    const int32_t w = frame.right - frame.left;
    const int32_t h = frame.bottom - frame.top;
    if (isSplit())
    {
        if (getChildCount() != 2)
            return;
        URect area = getClientRect();
        // The offset is the first child's width, not its right edge: a 200 x 100 client area with
        // a first child 50 wide leaves 50 to 200 for the second.
        if (alignment & kHAdjust)
            area.left = w;
        if (alignment & kVAdjust)
            area.top = h;
        getLastChild()->setRect(area, true);
        return;
    }
    int32_t left = frame.left;
    int32_t top = frame.top;
    // In a view 200 wide a child 50 wide lands at 75 centred or 150 flush right; with neither bit
    // it keeps its own left edge.
    if (alignment & kHCenter)
        left = (getWidth() - w) / 2;
    else if (alignment & kRight)
        left = getWidth() - w;
    if (alignment & kVCenter)
        top = (getHeight() - h) / 2;
    else if (alignment & kBottom)
        top = getHeight() - h;
    first->setRect(FTypes::Rect(left, top, left + w, top + h), true);
}

bool UAlignView::addChild(UView* child)
{
    bool added = UView::addChild(child);
    layout();
    return added;
}

bool UAlignView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (!UView::placeChild(child, rect, redraw))
        return false;
    layout();
    return true;
}

bool UAlignView::onSizeChanged(const FTypes::Rect& oldSize)
{
    // The base class goes first because layout() reads the first child's frame.
    if (isSplit())
        UView::onSizeChanged(oldSize);
    layout();
    return true;
}
