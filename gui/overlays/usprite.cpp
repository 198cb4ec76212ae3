/*
 * Draws a drag rectangle on a transparent window laid over the view's own window. A new position
 * goes through setPosition, which rebuilds the rectangle from the point and the fixed anchor
 * offset; moveTo wraps that in hide and show when the sprite is visible. All painting happens in
 * show, through a port made for that one call. The overlay is reference counted, and copies share
 * it.
 */
#include "gui/overlays/usprite.h"

#include <algorithm>

#include "base/object/cmref.h"
#include "gui/views/udrawport.h"
#include "gui/windows/utransparentwindow.h"

CM_DEFINE_CLASS_RECORD(USprite, CmObject, nullptr, 0)

USprite::USprite(UView* view, const URect& rect, int32_t value, DrawRoutine draw, const UPoint& anchor, void* userData)
    : draw(draw), rect(rect), anchorOffset(anchor.x - rect.left, anchor.y - rect.top), view(view), userData(userData),
      value(value)
{
    // Without a view in a window the overlay stays null; show then only sets the flag.
    if (view && view->getWindow())
    {
        overlay = UTransparentWindow::UTransparentWindowOver(view->getWindow(), 0);
        overlay->show();
    }
}

USprite::USprite(const USprite& other)
    : CmObject(other), draw(other.draw), rect(other.rect), bounds(other.bounds), anchorOffset(other.anchorOffset),
      position(other.position), shown(other.shown), overlay(other.overlay), view(other.view), userData(other.userData),
      value(other.value)
{
    // The destructor of each copy releases the shared overlay, so each copy needs a reference of
    // its own.
    if (overlay)
        overlay->addRef();
}

USprite::~USprite()
{
    if (overlay)
        overlay->release();
}

void USprite::moveTo(UDrawPort* port, const UPoint& point)
{
    if (point.x == position.x && point.y == position.y)
        return;
    const bool wasShown = shown;
    // hide clears the flag and no pixels; the old picture goes when show clears the view's visible
    // area before drawing.
    if (wasShown)
        hide(port);
    setPosition(point);
    if (wasShown)
        show(port, rect);
}

void USprite::show(UDrawPort*, const URect&)
{
    // Set before the early return, so a sprite without an overlay still counts as shown.
    shown = true;
    if (!overlay || !view)
        return;
    // The overlay lies over the whole window: the port maps the view's
    // coordinates onto it and keeps to the view's visible part.
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(overlay));
    FTypes::Point offset(0, 0);
    view->localToWindow(offset);
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    port->getTransform().translate(offset);
    port->getClipLimit() = URect(visible);
    port->setClipRect(URect(visible));
    UTransparentWindow::clearRect(*port, visible);
    if (draw)
        draw(*port, *this);
}

void USprite::hide(UDrawPort*)
{
    shown = false;
}

void USprite::setSize(const UPoint& size)
{
    if (rect.right - rect.left == size.x && rect.bottom - rect.top == size.y)
        return;
    rect.right = rect.left + size.x;
    rect.bottom = rect.top + size.y;
}

void USprite::setPosition(const UPoint& point)
{
    position = point;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // With rectangle (10, 20, 50, 40) and anchor (15, 25) the offset is (5, 5); point (100, 100)
    // then gives (95, 95, 135, 115).
    rect.left = point.x - anchorOffset.x;
    rect.top = point.y - anchorOffset.y;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

void USprite::splitUncovered(const URect& a, const URect& b, URect& out1, URect& out2, URect& out3)
{
    out1 = URect(0, 0, 0, 0);
    out2 = URect(0, 0, 0, 0);
    out3 = URect(0, 0, 0, 0);
    FTypes::Rect overlap = a;
    const bool meets = overlap.intersect(b) && !overlap.isEmpty();
    if (!meets || (a.left == b.left && a.top == b.top))
    {
        out3 = a;
        return;
    }
    // The rows of a above or below b, whole width.
    if (b.top > a.top)
        out1 = URect(a.left, a.top, a.right, b.top);
    else if (b.bottom < a.bottom)
        out1 = URect(a.left, b.bottom, a.right, a.bottom);
    // Within the rows both share, the columns left or right of b.
    const int32_t top = std::max(a.top, b.top);
    const int32_t bottom = std::min(a.bottom, b.bottom);
    if (b.left > a.left)
        out2 = URect(a.left, top, b.left, bottom);
    else if (b.right < a.right)
        out2 = URect(b.right, top, a.right, bottom);
    // A narrower or shorter b leaves a strip on the far side as well.
    if (b.right < a.right && b.left > a.left)
        out3 = URect(b.right, top, a.right, bottom);
    else if (b.bottom < a.bottom && b.top > a.top)
        out3 = URect(a.left, b.bottom, a.right, a.bottom);
}
