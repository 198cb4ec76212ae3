/*
 * Joins a view to the cross-hair mover, so that drawing and mouse events reach one cross-hair
 * created with the view.
 */
#include "gui/controls/crosshair/ucrosshairview.h"

#include "gui/controls/crosshair/ucrosshaircursor.h"

CM_DEFINE_CLASS_RECORD(UCrossHairView, UView, nullptr, 0)

UCrossHairView::UCrossHairView(const FTypes::Rect& frame) : UView(frame)
{
    // The reference from new goes to the mover, whose destructor runs before UView's and so gives
    // it up while the view part still exists.
    setCrossHair(new UCrossHairCursor(this, 0));
}

bool UCrossHairView::draw(const FTypes::Rect& update)
{
    UView::draw(update);
    drawCursor(update);
    return true;
}

bool UCrossHairView::onMouseMove(const FTypes::Point& where)
{
    UCrossHairMover::onCursorMove(where);
    return true;
}

bool UCrossHairView::onMouseEnter(const FTypes::Point& where)
{
    UCrossHairMover::onCursorEnter(where);
    return true;
}

bool UCrossHairView::onMouseLeave(const FTypes::Point&)
{
    hideCursor();
    return true;
}
