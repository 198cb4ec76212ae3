/*
 * Wraps the child operations of UView with a layout pass, so that callers need not ask for one.
 * removeChild and placeChild lay out only when UView reports success, addChild in either case. The
 * two insert methods chain several UView operations and keep the layouter suspended meanwhile, so
 * that the final layout() sees the finished order.
 */
#include "gui/containers/urowcolumn.h"

CM_DEFINE_CLASS(URowColumn, UView)

CmObject* URowColumn::clone() const
{
    // A subclass without a clone of its own gets null here, not a plain row or column that lacks
    // its extra state.
    if (!copiesOwnClass(this))
        return nullptr;
    URowColumn* copy = new URowColumn(getRect(), layouter.getOptions());
    copySettingsTo(*copy);
    return copy;
}

void URowColumn::copySettingsTo(URowColumn& copy) const
{
    copy.setName(getName().text());
    copy.setTooltip(getTooltipText().text());
    copy.setAttachment(getAttachment());
    copy.layouter = layouter;
}

void URowColumn::setSpacing(int32_t h, int32_t v)
{
    layouter.setMarginAndSpacing(h, v);
    layout();
}

void URowColumn::setMetrics(int32_t marginH, int32_t marginV, int32_t spacingH, int32_t spacingV)
{
    layouter.setMarginsAndSpacing(marginH, marginV, spacingH, spacingV);
    layout();
}

bool URowColumn::insertChildBefore(UView* view, UView* sibling)
{
    if (!view)
        return false;
    const bool suspended = layouter.isSuspended();
    layouter.setSuspended(true);
    UView::addChild(view);
    if (sibling)
    {
        // The view is already last when the search runs. Putting X before B in A, B gives A, B, X:
        // the index is 1, below 3 - 1, so X moves to 1. A sibling that is not a child runs the
        // index up to 3, and X stays last.
        int32_t index = 0;
        for (UView* child = getFirstChild(); child && child != sibling; child = getNextSibling(child))
            ++index;
        if (index < getChildCount() - 1)
        {
            UView::removeChild(view);
            UView::insertChild(index, view);
        }
    }
    // The former state is put back, not false, so that a suspension begun by the caller outlasts
    // this call.
    layouter.setSuspended(suspended);
    layout();
    return true;
}

bool URowColumn::insertChildAt(UView* view, int32_t index)
{
    if (!view)
        return false;
    const bool suspended = layouter.isSuspended();
    layouter.setSuspended(true);
    UView::addChild(view);
    if (index >= 0 && index + 1 < getChildCount())
    {
        UView::removeChild(view);
        UView::insertChild(index, view);
    }
    layouter.setSuspended(suspended);
    layout();
    return true;
}

bool URowColumn::addChild(UView* child)
{
    bool added = UView::addChild(child);
    layout();
    return added;
}

bool URowColumn::removeChild(UView* child)
{
    if (!UView::removeChild(child))
        return false;
    layout();
    return true;
}

bool URowColumn::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (!UView::placeChild(child, rect, redraw))
        return false;
    layout();
    return true;
}

bool URowColumn::onAttached(UView* parent)
{
    layout();
    return UView::onAttached(parent);
}

bool URowColumn::onSizeChanged(const FTypes::Rect& oldSize)
{
    bool result = UView::onSizeChanged(oldSize);
    layouter.onContainerResized(this, oldSize);
    return result;
}

bool URowColumn::sizeToFit(int32_t marginX, int32_t marginY)
{
    layouter.fitContainer(this, marginX, marginY);
    return true;
}
