/*
 * Passes a view's drawing and mouse events on to one counted cross-hair, which it gives up when
 * replaced or destroyed.
 */
#include "gui/controls/crosshair/ucrosshairmover.h"

#include "gui/controls/crosshair/ucrosshaircursor.h"

UCrossHairMover::~UCrossHairMover()
{
    if (crossHair)
        crossHair->release();
}

void UCrossHairMover::setCrossHair(UCrossHairCursor* cursor)
{
    UCrossHairCursor* previous = crossHair;
    // Switched before the release, so the member no longer names the old cross-hair if that
    // release destroys it.
    crossHair = cursor;
    if (previous)
        previous->release();
}

void UCrossHairMover::drawCursor(const FTypes::Rect& update)
{
    if (crossHair)
        crossHair->draw(update);
}

void UCrossHairMover::onCursorMove(const FTypes::Point& where)
{
    if (crossHair)
        crossHair->moveTo(transformPoint(where));
}

void UCrossHairMover::onCursorEnter(const FTypes::Point& where)
{
    if (!crossHair)
        return;
    // The move comes first, so that show brings the lines up at the entry point and not at the
    // last position.
    crossHair->moveTo(transformPoint(where));
    crossHair->show();
}

void UCrossHairMover::hideCursor()
{
    if (crossHair)
        crossHair->hide();
}
