#pragma once
// UCrossHairMover: the mix-in of a view that moves a cross-hair with the
// mouse. It holds one reference on its cross-hair (none at first); every
// forwarding does nothing without one. transformPoint maps a mouse point to
// a cross-hair position (the point itself here).

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"

class UCrossHairCursor;

class UCrossHairMover
{
public:
    UCrossHairMover() = default;
    UCrossHairMover(const UCrossHairMover&) = delete;
    UCrossHairMover& operator=(const UCrossHairMover&) = delete;
    virtual ~UCrossHairMover();

    virtual void drawCursor(const FTypes::Rect& update);
    virtual void onCursorMove(const FTypes::Point& where);
    // The mouse moved, respectively entered (the cross-hair moves to the
    // point, then shows); named apart from the view's own mouse handlers.
    virtual void onCursorEnter(const FTypes::Point& where);
    virtual void hideCursor();
    virtual FTypes::Point transformPoint(const FTypes::Point& where) { return where; }

    UCrossHairCursor* getCrossHair() const { return crossHair; }
    // Takes over the caller's reference; the previous cross-hair is released.
    void setCrossHair(UCrossHairCursor* cursor);

private:
    UCrossHairCursor* crossHair = nullptr;
};
